#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "tests/endtoend/Program.hpp"
#include "tests/endtoend/QuitKeys.hpp"
#include "tests/endtoend/ScreenWindows.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/PrivateSecretService.hpp"
#include "tests/support/TestServer.hpp"

// The settings file as a user's home may hold it: not always a file.
namespace velmora {
namespace {

using namespace std::chrono_literals;
using testsupport::spinUntil;

// A fresh home with the program's settings folder made, its keyring and a page server.
class SettingsFileEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(keyring.ready()) << "the private Secret Service did not start";
    std::filesystem::create_directories(folder);
  }

  testsupport::PrivateSecretService keyring;
  base::testing::TemporaryFolder home;
  testsupport::TestServer server;
  const std::filesystem::path folder = home / "config/velmora";
  const std::filesystem::path log = home / "velmora.log";
};

// A named pipe where the settings file belongs would hold a start that opened it for reading until
// something wrote to it. The program opens its window, shows the page it was given and keeps the
// pipe aside under a name of its own.
TEST_F(SettingsFileEndToEnd, ANamedPipeAsTheSettingsFileIsMovedAsideAndTheWindowOpens) {
  server.page("/pipe", "<title>Pipe</title><p>pipe");
  ASSERT_EQ(::mkfifo((folder / "settings.ini").c_str(), 0600), 0);

  Program program(home.path(), keyring.address(), log, {server.url("/pipe")});
  ASSERT_TRUE(program.started());
  EXPECT_TRUE(spinUntil([&] { return server.hits("/pipe") >= 1; }, 60s)) << fileText(log);
  // The window's title is the page's.
  EXPECT_TRUE(spinUntil([] { return windowShownWith("Pipe"); }, 30s)) << fileText(log);

  std::size_t aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.path().filename().string().starts_with("settings.ini.unreadable-")) continue;
    ++aside;
    EXPECT_TRUE(entry.is_fifo());
  }
  EXPECT_EQ(aside, 1u);
  EXPECT_NE(fileText(log).find("not a regular file; kept it as"), std::string::npos) << fileText(log);

  ASSERT_TRUE(spinUntil(newWindowTakesKeys)) << "no window took the keyboard";
  ASSERT_TRUE(pressQuitKeys());
  ASSERT_TRUE(program.waitForExit(20s)) << fileText(log);
  EXPECT_EQ(program.status(), 0);
}

}  // namespace
}  // namespace velmora
