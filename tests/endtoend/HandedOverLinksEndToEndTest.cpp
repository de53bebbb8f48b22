#include <gtest/gtest.h>

#include <string>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "tests/endtoend/Program.hpp"
#include "tests/endtoend/ScreenWindows.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/PrivateSecretService.hpp"
#include "tests/support/TestServer.hpp"

// A link another program hands over while a page's question waits on the window: it opens in a tab
// behind, and the question stays where the user left it.
namespace velmora {
namespace {

using namespace std::chrono_literals;
using testsupport::spinUntil;

TEST(HandedOverLinksEndToEnd, ALinkHandedOverUnderAPagesQuestionOpensBehindAndLeavesTheQuestion) {
  testsupport::PrivateSecretService keyring;
  ASSERT_TRUE(keyring.ready()) << "the private Secret Service did not start";
  base::testing::TemporaryFolder home;
  testsupport::TestServer server;
  server.page("/ask", "<title>Ask</title><p>ask<script>setTimeout(() => alert('Still here?'), 300);</script>");
  server.page("/later", "<title>Later</title><p>later");
  const auto log = home / "velmora.log";
  // The alert's window is titled with the page's host and port.
  const std::string page = server.url("/ask");
  const std::string host = page.substr(page.find("://") + 3, page.find("/ask") - page.find("://") - 3);
  const std::string alert = host + " says";

  Program first(home.path(), keyring.address(), log, {page});
  ASSERT_TRUE(first.started());
  // The display is asked about the alert only once the program has its window (each question is a
  // connection of its own to the display).
  ASSERT_TRUE(spinUntil([&] { return fileText(log).find("opened 1 windows") != std::string::npos; }, 60s))
      << fileText(log);
  ASSERT_TRUE(spinUntil([&] { return windowShown(alert); }, 30s)) << fileText(log);

  // A second start hands its address to the running program and ends.
  Program second(home.path(), keyring.address(), home / "second.log", {server.url("/later")});
  EXPECT_TRUE(second.waitForExit(30s));
  ASSERT_TRUE(spinUntil([&] { return server.hits("/later") >= 1; }, 30s)) << fileText(log);
  // Had the new tab come to the front, the question of the tab behind it would have gone with it.
  EXPECT_TRUE(testsupport::staysFalse([&] { return !windowShown(alert); }, 2s)) << fileText(log);
  EXPECT_TRUE(windowShown(alert)) << fileText(log);
}

}  // namespace
}  // namespace velmora
