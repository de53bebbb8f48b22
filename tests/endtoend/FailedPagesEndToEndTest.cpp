#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "tests/endtoend/Program.hpp"
#include "tests/endtoend/QuitKeys.hpp"
#include "tests/support/AccessibleTree.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/PrivateSecretService.hpp"
#include "tests/support/TestServer.hpp"

// Tabs left on pages that did not load, as an offline laptop or a site that is down leaves them:
// after a quit and a new start they come back on the addresses that failed, the one in front shows
// its error page again instead of waking for good, and it loads once the site answers.
namespace velmora {
namespace {

using namespace std::chrono_literals;
using testsupport::AccessibleNode;
using testsupport::spinUntil;

class ScreenReader {
 public:
  ScreenReader(const Program& program, const std::string& bus) : program_(program), bus_(bus) {}

  // Reads the window again; false when it could not be read.
  bool read() {
    auto tree = testsupport::readAccessibleTree(program_.pid(), bus_);
    if (!tree) return false;
    nodes_ = std::move(*tree);
    return true;
  }
  bool hears(const std::string& name) const {
    for (const AccessibleNode& node : nodes_)
      if (node.name == name) return true;
    return false;
  }
  // A label on screen, not the window's alert region, which keeps the last words it spoke.
  bool showsLabel(const std::string& text) const {
    for (const AccessibleNode& node : nodes_)
      if (node.role == "label" && node.name == text) return true;
    return false;
  }
  bool hearsStart(const std::string& start) const {
    for (const AccessibleNode& node : nodes_)
      if (node.name.starts_with(start)) return true;
    return false;
  }
  std::string report() const {
    std::string text;
    for (const AccessibleNode& node : nodes_)
      text += std::string(static_cast<std::size_t>(node.depth) * 2, ' ') + node.role + " \"" + node.name + "\"\n";
    return text;
  }

 private:
  const Program& program_;
  std::string bus_;
  std::vector<AccessibleNode> nodes_;
};

TEST(FailedPagesEndToEnd, TabsLeftOnErrorPagesComeBackOnTheirAddressesAndTheOneInFrontShowsItsErrorAgain) {
  testsupport::PrivateSecretService keyring;
  ASSERT_TRUE(keyring.ready()) << "the private Secret Service did not start";
  base::testing::TemporaryFolder home;
  testsupport::TestServer server;
  // The site is down: every connection closes without an answer.
  server.dropConnection("/down");
  const std::string down = server.url("/down");
  // A port the engine never opens, on a host of its own so that its row is told apart.
  const std::string refusedPort = "http://localhost:1/";
  const auto log = home / "velmora.log";
  const std::string downHeading = "Velmora can't reach 127.0.0.1:" + std::to_string(server.port());
  const std::string portLine = "Velmora doesn't open this port, to keep you safe";

  {
    Program first(home.path(), keyring.address(), log, {refusedPort, down});
    ASSERT_TRUE(first.started());
    ScreenReader reader(first, keyring.address());
    // The tab in front is the refused port's: its error page says why in plain words.
    ASSERT_TRUE(
        spinUntil([&] { return reader.read() && reader.hearsStart(portLine) && reader.hears("Try again"); }, 60s))
        << reader.report() << fileText(log);
    EXPECT_FALSE(reader.hearsStart("The page didn't load (WebKit error")) << reader.report();
    ASSERT_TRUE(spinUntil([&] { return server.hits("/down") >= 1; }, 30s)) << fileText(log);
    ASSERT_TRUE(spinUntil(newWindowTakesKeys)) << "no window took the keyboard";
    ASSERT_TRUE(pressQuitKeys());
    ASSERT_TRUE(first.waitForExit(20s)) << fileText(log);
    EXPECT_EQ(first.status(), 0);
  }

  const auto again = home / "again.log";
  Program next(home.path(), keyring.address(), again, {});
  ASSERT_TRUE(next.started());
  ScreenReader reader(next, keyring.address());
  // The tab in front wakes on the address it failed on, and its failure ends the wake: the error page
  // shows again and the waking note goes.
  ASSERT_TRUE(spinUntil(
      [&] {
        return reader.read() && reader.hearsStart(portLine) && reader.hears("Try again") &&
               !reader.showsLabel("Waking this tab");
      },
      60s))
      << reader.report() << fileText(again);
  // Both rows name the addresses typed; none came back blank.
  EXPECT_TRUE(reader.hearsStart("localhost")) << reader.report();
  EXPECT_TRUE(reader.hearsStart("127.0.0.1")) << reader.report();
  EXPECT_FALSE(reader.hearsStart("about:blank")) << reader.report();

  // The other tab wakes when it comes to the front, fails again, and loads with Ctrl+R once the
  // site is back.
  const int downBefore = server.hits("/down");
  ASSERT_TRUE(pressControlKeyOverNewWindow(XK_Tab));
  ASSERT_TRUE(spinUntil(
      [&] {
        return reader.read() && reader.showsLabel(downHeading) && reader.hears("Try again") &&
               !reader.showsLabel("Waking this tab");
      },
      60s))
      << reader.report() << fileText(again);
  EXPECT_GT(server.hits("/down"), downBefore);
  server.page("/down", "<title>Back up</title><p>the site answers again");
  ASSERT_TRUE(pressControlKeyOverNewWindow(XK_r));
  EXPECT_TRUE(
      spinUntil([&] { return reader.read() && reader.hears("Back up") && !reader.showsLabel(downHeading); }, 30s))
      << reader.report() << fileText(again);
}

}  // namespace
}  // namespace velmora
