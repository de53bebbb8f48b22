#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <regex>
#include <set>
#include <string>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "tests/endtoend/Program.hpp"
#include "tests/support/AccessibleTree.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/PrivateSecretService.hpp"
#include "tests/support/TestServer.hpp"

// What a screen reader hears of the program's window: each control says what it is for, and no
// part is named after the class or the identifier it was built with.
namespace velmora {
namespace {

using namespace std::chrono_literals;
using testsupport::AccessibleNode;

// A name a person would not understand: a class name ("gtkmm__GtkMenuButton", "GtkScrollbar",
// "gtkmm__CustomObject_VelmoraBrowserRootView") or an identifier ("sidebar.closeTab").
bool madeFromCode(const std::string& name) {
  static const std::regex klass("^(gtkmm__|Gtk[A-Z]|Velmora[A-Z]|WebKit[A-Z])|CustomObject");
  static const std::regex identifier("^[a-z][A-Za-z0-9]*(\\.[A-Za-z0-9]+)+$");
  return std::regex_search(name, klass) || std::regex_match(name, identifier);
}

// A port of this machine where nothing listens.
int closedPort() {
  const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof(address);
  bind(socket, reinterpret_cast<sockaddr*>(&address), size);
  getsockname(socket, reinterpret_cast<sockaddr*>(&address), &size);
  close(socket);
  return ntohs(address.sin_port);
}

TEST(AccessibleNamesEndToEnd, EveryControlHasAPersonsNameAndNoPartACodeName) {
  EXPECT_TRUE(madeFromCode("gtkmm__GtkMenuButton"));
  EXPECT_TRUE(madeFromCode("gtkmm__CustomObject_VelmoraBrowserRootView"));
  EXPECT_TRUE(madeFromCode("GtkScrollbar"));
  EXPECT_TRUE(madeFromCode("sidebar.closeTab"));
  EXPECT_FALSE(madeFromCode("Close tab"));
  EXPECT_FALSE(madeFromCode("Reading list"));

  testsupport::PrivateSecretService keyring;
  ASSERT_TRUE(keyring.ready()) << "the private Secret Service did not start";
  base::testing::TemporaryFolder home;
  testsupport::TestServer server;
  server.page("/one", "<title>Reading list</title><p>Some words to read.");
  server.page("/two", "<title>Second page</title><p>More words.");
  const auto log = home / "velmora.log";
  // The tab in front fails to load: its error page is read too.
  const std::string refused = "http://127.0.0.1:" + std::to_string(closedPort()) + "/";
  Program program(home.path(), keyring.address(), log, {refused, server.url("/two"), server.url("/one")});
  ASSERT_TRUE(program.started());
  // The window is read once it shows both tabs' titles.
  std::expected<std::vector<AccessibleNode>, std::string> tree = std::unexpected(std::string("not read"));
  const auto showsBoth = [&] {
    tree = testsupport::readAccessibleTree(program.pid(), keyring.address());
    if (!tree) return false;
    bool rows = false;
    bool errorPage = false;
    for (const AccessibleNode& node : *tree) {
      rows = rows || node.name == "Reading list";
      errorPage = errorPage || node.name == "Try again";
    }
    return rows && errorPage;
  };
  ASSERT_TRUE(testsupport::spinUntil(showsBoth, 60s)) << (tree ? "" : tree.error()) << fileText(log);
  ASSERT_FALSE(tree->empty());

  static const std::set<std::string> controls{"button",    "push button", "toggle button", "check box",  "radio button",
                                              "combo box", "menu item",   "slider",        "spin button"};
  std::size_t named = 0;
  std::string report;
  for (const AccessibleNode& node : *tree) {
    const std::string where =
        std::string(static_cast<std::size_t>(node.depth) * 2, ' ') + node.role + " \"" + node.name + "\"\n";
    report += where;
    EXPECT_FALSE(madeFromCode(node.name)) << "a name made from code: " << where;
    if (controls.contains(node.role)) {
      EXPECT_FALSE(node.name.empty()) << "a control without a name: " << where;
      ++named;
    }
  }
  // The sidebar's and the top bar's buttons, the main menu's button and the tab rows at least.
  EXPECT_GE(named, 6U) << report;
  for (const char* expected :
       {"Back", "Forward", "Reload page", "Hide sidebar", "Main menu", "Reading list", "Try again"}) {
    bool found = false;
    for (const AccessibleNode& node : *tree) found = found || node.name.starts_with(expected);
    EXPECT_TRUE(found) << "nothing named \"" << expected << "\" in\n" << report;
  }
}

}  // namespace
}  // namespace velmora
