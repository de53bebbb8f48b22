#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "tests/endtoend/Program.hpp"
#include "tests/endtoend/QuitWithKeys.hpp"
#include "tests/endtoend/ScreenWindows.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/PrivateSecretService.hpp"
#include "tests/support/PrompterStandIn.hpp"
#include "tests/support/TestServer.hpp"

// The login keyring still locked when the program starts, as on a desktop whose login does not
// unlock it: the keyring asks for its password, and whatever the answer, the database is never
// replaced.
namespace velmora {
namespace {

using namespace std::chrono_literals;
using testsupport::PrivateSecretService;
using testsupport::spinUntil;
constexpr auto npos = std::string::npos;
// The notice on the first window of a start whose saved data did not open.
constexpr const char* closedNotice = "Velmora can't open your saved data";

// Whether anything in the program's folder was moved aside.
bool anythingMovedAside(const std::filesystem::path& folder) {
  std::error_code error;
  for (auto it = std::filesystem::directory_iterator(folder, error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    if (it->path().filename().string().starts_with("velmora-unreadable-")) return true;
  }
  return false;
}

// A program folder whose first start, with the keyring open, saved one tab.
class LockedKeyringEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(keyring_.ready()) << "the private Secret Service did not start";
    server_.page("/one", "<title>One</title><p>one");
    const auto log = home_ / "first.log";
    Program first(home_.path(), keyring_.address(), log, {server_.url("/one")});
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(spinUntil([&] { return server_.hits("/one") >= 1; }, 60s)) << fileText(log);
    quitWithKeys(first, log);
    EXPECT_NE(fileText(log).find("wrote the session before quitting"), npos) << fileText(log);
  }

  PrivateSecretService keyring_;
  testsupport::PrompterStandIn prompter_;
  base::testing::TemporaryFolder home_;
  testsupport::TestServer server_;
};

TEST_F(LockedKeyringEndToEnd, AKeyringLockedAtStartAsksForItsPasswordAndNeverCostsTheDatabase) {
  const auto folder = home_ / "data/velmora";
  const auto database = folder / "velmora.db";
  const std::string before = fileText(database);
  ASSERT_FALSE(before.empty());

  // The prompt dismissed: no storage for this run, and the database and its key stay as they were.
  ASSERT_TRUE(keyring_.restartLocked(prompter_.name()));
  prompter_.dismissPassword();
  {
    const auto log = home_ / "dismissed.log";
    Program run(home_.path(), keyring_.address(), log, {});
    ASSERT_TRUE(run.started());
    EXPECT_TRUE(
        spinUntil([&] { return fileText(log).find("storage: closed this launch: keyring error") != npos; }, 60s))
        << fileText(log);
    EXPECT_FALSE(prompter_.expecting()) << "the keyring never asked for its password";
    quitWithKeys(run, log);
    EXPECT_EQ(fileText(log).find("moved aside"), npos) << fileText(log);
  }
  EXPECT_EQ(fileText(database), before);
  EXPECT_FALSE(anythingMovedAside(folder));

  // The password given: the same database opens, and the tab comes back.
  ASSERT_TRUE(keyring_.restartLocked(prompter_.name()));
  prompter_.answerPassword(PrivateSecretService::password);
  const auto hits = server_.hits("/one");
  {
    const auto log = home_ / "unlocked.log";
    Program run(home_.path(), keyring_.address(), log, {});
    ASSERT_TRUE(run.started());
    EXPECT_TRUE(spinUntil([&] { return fileText(log).find("1 tabs to restore") != npos; }, 60s)) << fileText(log);
    EXPECT_TRUE(spinUntil([&] { return server_.hits("/one") > hits; }, 60s)) << fileText(log);
    EXPECT_FALSE(prompter_.expecting()) << "the keyring never asked for its password";
    EXPECT_FALSE(windowShown(closedNotice));
    quitWithKeys(run, log);
    EXPECT_EQ(fileText(log).find("storage: closed"), npos) << fileText(log);
    EXPECT_EQ(fileText(log).find("moved aside"), npos) << fileText(log);
  }
  EXPECT_FALSE(anythingMovedAside(folder));
}

// Without its saved data the window alone would look like a first start: the first window says why
// the data isn't there and that nothing of this run will be kept.
TEST_F(LockedKeyringEndToEnd, AStartWhoseSavedDataStaysClosedSaysSoOnTheFirstWindow) {
  ASSERT_TRUE(keyring_.restartLocked(prompter_.name()));
  prompter_.dismissPassword();
  const auto log = home_ / "dismissed.log";
  Program run(home_.path(), keyring_.address(), log, {});
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(spinUntil(
      [&] { return fileText(log).find("storage: the first window tells that the saved data didn't open") != npos; },
      60s))
      << fileText(log);
  EXPECT_TRUE(spinUntil([] { return windowShown(closedNotice); }, 30s)) << fileText(log);
  // The program is stopped without quitting: the notice is modal, and what quitting keeps is the
  // test above.
}

}  // namespace
}  // namespace velmora
