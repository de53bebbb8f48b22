#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "tests/endtoend/Program.hpp"
#include "tests/endtoend/ProgramActions.hpp"
#include "tests/endtoend/ScreenWindows.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/PrivateSecretService.hpp"

// The settings of a program that found its profile held by another program, as the user changes
// them in it.
namespace velmora {
namespace {

using namespace std::chrono_literals;
using testsupport::PrivateSecretService;
using testsupport::spinUntil;

// A second program on the same home (another login of the same user) is told that nothing of its run
// is kept: a setting changed in it lasts for its run and never reaches the settings file, which the
// first program owns.
TEST(HeldProfileSettingsEndToEnd, ASettingChangedInTheProgramThatFoundTheProfileHeldIsKeptForItsRunOnly) {
  PrivateSecretService keyring;
  ASSERT_TRUE(keyring.ready()) << "the private Secret Service did not start";
  base::testing::TemporaryFolder home;
  const auto settingsFile = home / "config/velmora/settings.ini";
  std::filesystem::create_directories(settingsFile.parent_path());
  std::ofstream(settingsFile) << "[settings]\nsetupShown=true\ntheme=dark\n";

  const auto firstLog = home / "first.log";
  Program first(home.path(), keyring.address(), firstLog, {});
  ASSERT_TRUE(first.started());
  ASSERT_TRUE(spinUntil([&] { return logHas(firstLog, "after launch"); }, 60s)) << fileText(firstLog);

  PrivateSecretService otherLogin(keyring.home());
  ASSERT_TRUE(otherLogin.ready()) << "the second login's Secret Service did not start";
  const auto secondLog = home / "second.log";
  Program second(home.path(), otherLogin.address(), secondLog, {});
  ASSERT_TRUE(second.started());
  ASSERT_TRUE(spinUntil([] { return windowShown("Velmora is already running with this profile"); }, 60s))
      << fileText(secondLog);

  // The user hides the sidebar in the second program, then quits it.
  ProgramActions window(otherLogin.address(), "/org/velmora/Velmora/window/1");
  ASSERT_TRUE(spinUntil([&] { return window.enabled("toggle-sidebar") == true; }, 20s)) << fileText(secondLog);
  ASSERT_TRUE(window.activate("toggle-sidebar"));
  ProgramActions application(otherLogin.address(), "/org/velmora/Velmora");
  ASSERT_TRUE(application.activate("quit"));
  ASSERT_TRUE(second.waitForExit(30s)) << fileText(secondLog);
  EXPECT_EQ(second.status(), 0) << fileText(secondLog);

  EXPECT_TRUE(logHas(secondLog, "settings: changes are kept for this run only")) << fileText(secondLog);
  // The first program writes its own keys (the Nest it shows); the second's change is nowhere.
  const std::string after = fileText(settingsFile);
  EXPECT_EQ(after.find("sidebarHidden"), std::string::npos) << after;
  EXPECT_NE(after.find("theme=dark\n"), std::string::npos) << after;
  // The first program goes on with the settings as they were.
  EXPECT_FALSE(first.exited()) << fileText(firstLog);
}

}  // namespace
}  // namespace velmora
