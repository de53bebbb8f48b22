#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "tests/endtoend/Program.hpp"
#include "tests/endtoend/ProgramActions.hpp"
#include "tests/endtoend/ScreenWindows.hpp"
#include "tests/support/AccessibleTree.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/PrivateSecretService.hpp"

// The program's questions in the appearance the user chose, as the display shows them.
namespace velmora {
namespace {

using namespace std::chrono_literals;
using testsupport::AccessibleNode;
using testsupport::spinUntil;

// Presses the first part of the program's tree that `wanted` picks, as a screen reader's user does;
// false when none shows within the time.
template <class Wanted>
[[nodiscard]] bool pressPart(const Program& program, const std::string& bus, Wanted wanted, std::string& seen) {
  return spinUntil(
      [&] {
        auto tree = testsupport::readAccessibleTree(program.pid(), bus);
        if (!tree) return false;
        seen.clear();
        for (const AccessibleNode& node : *tree) seen += node.role + " \"" + node.name + "\"\n";
        for (const AccessibleNode& node : *tree)
          if (wanted(node)) return testsupport::doAccessibleAction(node, bus).has_value();
        return false;
      },
      30s);
}

bool dark(const std::optional<std::array<unsigned char, 3>>& colour) {
  return colour && (*colour)[0] < 96 && (*colour)[1] < 96 && (*colour)[2] < 96;
}

std::string shown(const std::optional<std::array<unsigned char, 3>>& colour) {
  if (!colour) return "nothing";
  return std::to_string((*colour)[0]) + "," + std::to_string((*colour)[1]) + "," + std::to_string((*colour)[2]);
}

// Settings ▸ Privacy in the dark appearance: the question before a shorter history period is dark
// as the settings window is.
TEST(AppearanceEndToEnd, TheShorterHistoryQuestionIsDarkInTheDarkAppearance) {
  testsupport::PrivateSecretService keyring;
  ASSERT_TRUE(keyring.ready()) << "the private Secret Service did not start";
  base::testing::TemporaryFolder home;
  std::filesystem::create_directories(home / "config/velmora");
  {
    std::ofstream settings(home / "config/velmora/settings.ini");
    settings << "[settings]\ntheme=dark\nsettingsPane=privacy\nkeepHistory=month\n";
  }
  const auto log = home / "velmora.log";
  Program program(home.path(), keyring.address(), log, {});
  ASSERT_TRUE(program.started());
  const std::string bus = keyring.address();
  ProgramActions application(bus, "/org/velmora/Velmora");
  ASSERT_TRUE(spinUntil([&] { return application.enabled("show-settings") == true; }, 60s)) << fileText(log);
  ASSERT_TRUE(application.activate("show-settings"));

  std::string seen;
  ASSERT_TRUE(pressPart(
      program, bus, [](const AccessibleNode& node) { return node.name.starts_with("Keep history for"); }, seen))
      << seen << fileText(log);
  ASSERT_TRUE(pressPart(
      program, bus, [](const AccessibleNode& node) { return node.name == "One week" && node.role != "label"; }, seen))
      << seen;
  const std::string asked = "Remove history older than one week?";
  ASSERT_TRUE(spinUntil([&] { return windowShown(asked); }, 20s)) << fileText(log);
  std::optional<std::array<unsigned char, 3>> ground;
  EXPECT_TRUE(spinUntil([&] {
    ground = windowPixel(asked, 4, 4);
    return dark(ground);
  })) << "the question's ground shows "
      << shown(ground);
  // The settings window it stands on, for comparison.
  EXPECT_TRUE(dark(windowPixel("Privacy and sites", 4, 4))) << shown(windowPixel("Privacy and sites", 4, 4));
}

}  // namespace
}  // namespace velmora
