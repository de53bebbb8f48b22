#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "tests/endtoend/Program.hpp"
#include "tests/endtoend/QuitKeys.hpp"
#include "tests/endtoend/ScreenWindows.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/PrivateSecretService.hpp"
#include "tests/support/TestServer.hpp"

// A shutdown, a logout or a closed terminal ends Velmora with a signal: it quits as it does for the
// user, without a question, and the next start has what the user did last.
namespace velmora {
namespace {

using namespace std::chrono_literals;
using testsupport::spinUntil;

// What holds the program when the signal comes.
enum class Meanwhile {
  nothing,
  // The window's print dialog, which runs a main loop of its own.
  printDialog,
  // The question about a running download, after Ctrl+Q.
  downloadQuestion,
};

struct Ending {
  int signal;
  const char* name;
  Meanwhile meanwhile;
  // A second signal once the first has begun the quit, as an impatient system sends it.
  bool twice;
};

void PrintTo(const Ending& ending, std::ostream* out) { *out << ending.name; }

class EndSignalsEndToEnd : public ::testing::TestWithParam<Ending> {};

TEST_P(EndSignalsEndToEnd, TheSignalWritesTheSessionAndTheNextStartHasTheTabOpenedASecondBefore) {
  const Ending ending = GetParam();
  testsupport::PrivateSecretService keyring;
  ASSERT_TRUE(keyring.ready()) << "the private Secret Service did not start";
  base::testing::TemporaryFolder home;
  std::filesystem::create_directories(home / "Downloads");
  testsupport::TestServer server;
  server.page("/first", "<title>First</title><p>first");
  server.page("/fresh", "<title>Fresh</title><p>fresh");
  // A page that starts a long download (about a minute, in small chunks) once it has loaded.
  server.page("/start", "<title>Start</title><p>start<script>setTimeout(() => location = '/long.bin', 200);</script>");
  server.stream("/long.bin", std::vector<std::string>(600, std::string(64, 'x')), 100ms,
                {.contentType = "application/octet-stream",
                 .headers = {{"Content-Disposition", "attachment; filename=\"long.bin\""}}});
  const auto log = home / "velmora.log";
  const bool downloads = ending.meanwhile == Meanwhile::downloadQuestion;
  const std::string question = "Stop 1 download and quit?";

  {
    Program program(home.path(), keyring.address(), log, {server.url(downloads ? "/start" : "/first")});
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(spinUntil([&] { return server.hits(downloads ? "/start" : "/first") >= 1; }, 60s)) << fileText(log);
    if (downloads) {
      ASSERT_TRUE(spinUntil([&] { return logHas(log, "Started a download"); }, 60s)) << fileText(log);
    }
    // Addresses handed over within half a second of the last ones open behind the active tab; this
    // one is to come forward, so the time itself is what is waited for.
    testsupport::spinFor(700ms);
    Program second(home.path(), keyring.address(), home / "second.log", {server.url("/fresh")});
    EXPECT_TRUE(second.waitForExit(30s));
    ASSERT_TRUE(spinUntil([&] { return server.hits("/fresh") >= 1; }, 30s)) << fileText(log);

    if (ending.meanwhile == Meanwhile::printDialog) {
      // The window's title holds the page's between marks that keep its direction.
      ASSERT_TRUE(spinUntil([&] { return windowShownWith("Fresh"); }, 20s)) << fileText(log);
      ASSERT_TRUE(pressControlKeyOverNewWindow(XK_p));
      ASSERT_TRUE(spinUntil([&] { return windowShown("Print"); }, 20s)) << fileText(log);
    } else if (downloads) {
      ASSERT_TRUE(pressQuitKeys());
      ASSERT_TRUE(spinUntil([&] { return windowShown(question); }, 20s)) << fileText(log);
    }
    // A second after the new tab, as a shutdown comes: the delayed session write has not run yet.
    testsupport::spinFor(1s);
    ASSERT_EQ(::kill(program.pid(), ending.signal), 0);
    if (ending.twice) {
      ASSERT_TRUE(spinUntil([&] { return logHas(log, "saves what it can and ends without asking"); })) << fileText(log);
      ASSERT_EQ(::kill(program.pid(), ending.signal), 0);
    }
    ASSERT_TRUE(program.waitForExit(30s)) << fileText(log);
    ASSERT_TRUE(logHas(log, "quit: the session is written and the store is closed")) << fileText(log);
    EXPECT_EQ(program.status(), 0);
    EXPECT_TRUE(logHas(log, std::string("quit: ") + ending.name)) << fileText(log);
    if (downloads) {
      EXPECT_TRUE(logHas(log, "quit: stopping 1 running downloads")) << fileText(log);
    }
  }

  const auto freshBefore = server.hits("/fresh");
  const auto again = home / "again.log";
  Program next(home.path(), keyring.address(), again, {});
  ASSERT_TRUE(next.started());
  EXPECT_TRUE(spinUntil([&] { return logHas(again, "2 tabs to restore"); }, 60s)) << fileText(again);
  // The tab opened last is the active one, and loads again.
  EXPECT_TRUE(spinUntil([&] { return server.hits("/fresh") > freshBefore; }, 60s)) << fileText(again);
  ASSERT_EQ(::kill(next.pid(), SIGTERM), 0);
  EXPECT_TRUE(next.waitForExit(30s)) << fileText(again);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignalsEndToEnd,
                         ::testing::Values(Ending{SIGTERM, "SIGTERM", Meanwhile::nothing, true},
                                           Ending{SIGHUP, "SIGHUP", Meanwhile::printDialog, false},
                                           Ending{SIGINT, "SIGINT", Meanwhile::downloadQuestion, false}),
                         [](const ::testing::TestParamInfo<Ending>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmora
