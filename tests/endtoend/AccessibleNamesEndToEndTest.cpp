#include <X11/keysym.h>
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "tests/endtoend/Program.hpp"
#include "tests/endtoend/ProgramActions.hpp"
#include "tests/endtoend/ScreenWindows.hpp"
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

// The tree as a list of lines, one a part, indented by depth.
std::string treeText(const std::vector<AccessibleNode>& tree) {
  std::string text;
  for (const AccessibleNode& node : tree)
    text += std::string(static_cast<std::size_t>(node.depth) * 2, ' ') + node.role + " \"" + node.name + "\"" +
            (node.focused ? " focused" : "") + "\n";
  return text;
}

// The parts of the tree named from code, one a line; empty when there are none.
std::string codeNames(const std::vector<AccessibleNode>& tree) {
  std::string found;
  for (const AccessibleNode& node : tree)
    if (madeFromCode(node.name)) found += node.role + " \"" + node.name + "\"\n";
  return found;
}

// The first part that `wanted` picks; none when no part matches.
const AccessibleNode* findNode(const std::vector<AccessibleNode>& tree,
                               const std::function<bool(const AccessibleNode&)>& wanted) {
  for (const AccessibleNode& node : tree)
    if (wanted(node)) return &node;
  return nullptr;
}

using Part = std::function<bool(const AccessibleNode&)>;
using Tree = std::function<bool(const std::vector<AccessibleNode>&)>;

// The program's tree, read again until `wanted` holds of it (or the time is up).
std::vector<AccessibleNode> readUntil(int pid, const std::string& bus, const Tree& wanted,
                                      testsupport::Walk walking = testsupport::Walk::allChildren) {
  std::vector<AccessibleNode> last;
  if (!testsupport::spinUntil(
          [&] {
            auto tree = testsupport::readAccessibleTree(pid, bus, walking);
            if (!tree) return false;
            last = std::move(*tree);
            return wanted(last);
          },
          std::chrono::seconds(60)))
    ADD_FAILURE() << "the program's accessible tree never came to what the test waits for";
  return last;
}

Tree holds(const Part& part) {
  return [part](const std::vector<AccessibleNode>& tree) { return findNode(tree, part) != nullptr; };
}

// A real key travels through the display, an action over the session bus: the two reach the program
// in either order. A step that follows a key waits until the tree shows the key's effect (a part
// gone), so that a late key cannot undo what the next action does.
Tree lacks(const Part& part) {
  return [part](const std::vector<AccessibleNode>& tree) { return findNode(tree, part) == nullptr; };
}

Part focused(const Part& part) {
  return [part](const AccessibleNode& node) { return part(node) && node.focused; };
}

// A field a screen reader offers for typing: a text role and the field's name.
Part textField(const std::string& name) {
  return [name](const AccessibleNode& node) {
    return (node.role == "text" || node.role == "text box" || node.role == "entry" || node.role == "search box") &&
           node.name == name;
  };
}

Part control(const std::string& role, const std::string& name) {
  return [role, name](const AccessibleNode& node) { return node.role == role && node.name.starts_with(name); };
}

// A button as a screen reader finds it, by its whole name.
Part button(const std::string& name) {
  return [name](const AccessibleNode& node) {
    return (node.role == "button" || node.role == "push button") && node.name == name;
  };
}

// Reads the tree until `shown` holds of it, then presses its first `part` as a screen reader does;
// `tree` keeps what was read last, `what` names the part in a failure.
::testing::AssertionResult pressOnceShown(int pid, const std::string& bus, const Tree& shown, const Part& part,
                                          const std::string& what, std::vector<AccessibleNode>& tree) {
  tree = readUntil(pid, bus, shown);
  const AccessibleNode* found = findNode(tree, part);
  if (found == nullptr) return ::testing::AssertionFailure() << "no " << what << " in:\n" << treeText(tree);
  const auto pressed = testsupport::doAccessibleAction(*found, bus);
  if (!pressed) return ::testing::AssertionFailure() << what << ": " << pressed.error();
  return ::testing::AssertionSuccess();
}

// A first start's setup card shows over the page area once the other browsers' data has been read,
// which on a busy machine can be after the test's first steps, and takes the keyboard as it comes.
// Its two questions are put off, as a user would, before the test's keys go out.
::testing::AssertionResult putOffSetup(int pid, const std::string& bus) {
  for (int step = 1; step <= 2; ++step) {
    const std::string card = "Set up Velmora · " + std::to_string(step) + " of 2";
    const Tree cardShows = [&](const std::vector<AccessibleNode>& now) {
      return holds([&](const AccessibleNode& node) { return node.name == card; })(now) && holds(button("Not now"))(now);
    };
    std::vector<AccessibleNode> tree;
    if (auto pressed = pressOnceShown(pid, bus, cardShows, button("Not now"), "\"Not now\" on \"" + card + "\"", tree);
        !pressed)
      return pressed;
  }
  return ::testing::AssertionSuccess();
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

// The history page's and the site data sheet's search fields are text fields with their names, and
// focused while they have the caret; nothing in the browser window, the history page, the settings
// window's panes or its sheets is named after its class.
TEST(AccessibleNamesEndToEnd, TheSearchFieldsAreNamedFocusedTextFieldsAndNoPartAnywhereIsNamedByCode) {
  testsupport::PrivateSecretService keyring;
  ASSERT_TRUE(keyring.ready()) << "the private Secret Service did not start";
  base::testing::TemporaryFolder home;
  testsupport::TestServer server;
  server.page("/one", "<title>Reading list</title><p>Some words to read.");
  const auto log = home / "velmora.log";
  Program program(home.path(), keyring.address(), log, {server.url("/one")});
  ASSERT_TRUE(program.started());
  const int pid = program.pid();
  const std::string bus = keyring.address();

  std::vector<AccessibleNode> tree =
      readUntil(pid, bus, holds([](const AccessibleNode& node) { return node.name == "Reading list"; }));
  ASSERT_FALSE(tree.empty()) << fileText(log);
  EXPECT_EQ(codeNames(tree), "") << "in the browser window:\n" << treeText(tree);

  // The history page takes the keyboard into its search field as it opens.
  ProgramActions window(bus, "/org/velmora/Velmora/window/1");
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.enabled("show-history") == true; }, 20s)) << fileText(log);
  ASSERT_TRUE(window.activate("show-history"));
  const Part historyField = focused(textField("Search history"));
  tree = readUntil(pid, bus, holds(historyField));
  EXPECT_NE(findNode(tree, historyField), nullptr) << "no focused text field \"Search history\" in:\n"
                                                   << treeText(tree);
  EXPECT_EQ(codeNames(tree), "") << "with the history page:\n" << treeText(tree);

  // Each pane of the settings window.
  ProgramActions application(bus, "/org/velmora/Velmora");
  ASSERT_TRUE(application.activate("show-settings"));
  for (const char* pane : {"General", "Appearance", "Memory", "Shortcuts", "Advanced", "Privacy and sites"}) {
    const Part paneButton = [&](const AccessibleNode& node) { return node.role == "button" && node.name == pane; };
    tree = readUntil(pid, bus, holds(paneButton));
    const AccessibleNode* button = findNode(tree, paneButton);
    ASSERT_NE(button, nullptr) << "no pane button \"" << pane << "\" in:\n" << treeText(tree);
    ASSERT_TRUE(testsupport::doAccessibleAction(*button, bus).has_value()) << pane;
    // The settings window takes the pane's name as its title.
    tree = readUntil(pid, bus, holds([&](const AccessibleNode& node) { return node.depth == 1 && node.name == pane; }));
    EXPECT_EQ(codeNames(tree), "") << "with the settings pane " << pane << ":\n" << treeText(tree);
  }

  // The privacy pane's two sheets, opened the way a screen reader presses a button.
  const auto press = [&](const std::string& name) {
    const Part part = control("button", name);
    return pressOnceShown(pid, bus, holds(part), part, "button \"" + name + "\"", tree);
  };
  ASSERT_TRUE(press("Clear history: Clear history"));
  tree = readUntil(pid, bus, holds(control("button", "Cancel")));
  ASSERT_NE(findNode(tree, control("button", "Cancel")), nullptr) << treeText(tree);
  EXPECT_EQ(codeNames(tree), "") << "with the clear history sheet:\n" << treeText(tree);
  ASSERT_TRUE(press("Cancel"));
  // The window takes one sheet at a time: the next press waits until the first has gone.
  tree = readUntil(pid, bus,
                   [](const std::vector<AccessibleNode>& now) { return !holds(control("button", "Cancel"))(now); });
  ASSERT_EQ(findNode(tree, control("button", "Cancel")), nullptr) << "the clear history sheet stays:\n"
                                                                  << treeText(tree);
  ASSERT_TRUE(press("Site data: Manage site data"));
  const Part sitesField = focused(textField("Search sites"));
  tree = readUntil(pid, bus, holds(sitesField));
  EXPECT_NE(findNode(tree, sitesField), nullptr) << "no focused text field \"Search sites\" in:\n" << treeText(tree);
  EXPECT_EQ(codeNames(tree), "") << "with the site data sheet:\n" << treeText(tree);
}

// A question or a notice is a dialog to a screen reader, titled with its message; a window part
// that is neither ("filler", "frame") does not tell the user that an answer is awaited.
Part question(const std::string& message) {
  return [message](const AccessibleNode& node) {
    return node.depth == 1 && node.name == message && (node.role == "dialog" || node.role == "alert");
  };
}

// The window's top-level parts whose name holds `part`, one a line with their roles.
std::string windowsNamed(const std::vector<AccessibleNode>& tree, const std::string& part) {
  std::string found;
  for (const AccessibleNode& node : tree)
    if (node.depth == 1 && node.name.find(part) != std::string::npos) found += node.role + " \"" + node.name + "\"\n";
  return found;
}

// With a download running: the downloads panel, the memory panel, the command bar showing results
// and the quit question, each read as a screen reader's user meets it.
TEST(AccessibleNamesEndToEnd, ThePanelsTheCommandBarsResultsAndTheQuitQuestionAreNamedForPeople) {
  testsupport::PrivateSecretService keyring;
  ASSERT_TRUE(keyring.ready()) << "the private Secret Service did not start";
  base::testing::TemporaryFolder home;
  std::filesystem::create_directories(home / "Downloads");
  testsupport::TestServer server;
  server.page("/one", "<title>Reading list</title><p>Some words to read.");
  server.page("/start", "<title>Start</title><p>start<script>setTimeout(() => location = '/long.bin', 200);</script>");
  // Runs for ten minutes: longer than the test.
  server.stream("/long.bin", std::vector<std::string>(6000, std::string(64, 'x')), 100ms,
                {.contentType = "application/octet-stream",
                 .headers = {{"Content-Disposition", "attachment; filename=\"Field notes.bin\""}}});
  const auto log = home / "velmora.log";
  Program program(home.path(), keyring.address(), log, {server.url("/start"), server.url("/one")});
  ASSERT_TRUE(program.started());
  const int pid = program.pid();
  const std::string bus = keyring.address();
  ASSERT_TRUE(testsupport::spinUntil([&] { return logHas(log, "Started a download"); }, 60s)) << fileText(log);
  ASSERT_TRUE(putOffSetup(pid, bus));
  ProgramActions window(bus, "/org/velmora/Velmora/window/1");
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.enabled("show-memory") == true; }, 20s)) << fileText(log);

  // The downloads panel with its running row.
  ASSERT_TRUE(window.activate("toggle-downloads"));
  std::vector<AccessibleNode> tree = readUntil(pid, bus, holds(control("button", "Stop download")));
  EXPECT_NE(findNode(tree, control("button", "Stop download")), nullptr) << treeText(tree);
  EXPECT_EQ(codeNames(tree), "") << "with the downloads panel:\n" << treeText(tree);
  ASSERT_TRUE(window.activate("toggle-downloads"));

  // The memory panel with a row for each tab.
  ASSERT_TRUE(window.activate("show-memory"));
  // A row reads as one line: the tab's title and figure.
  const Part row = [](const AccessibleNode& node) {
    return node.role == "label" && node.name.starts_with("Reading list, ");
  };
  tree = readUntil(pid, bus, holds(row));
  EXPECT_NE(findNode(tree, row), nullptr) << "no row for the tab in:\n" << treeText(tree);
  EXPECT_EQ(codeNames(tree), "") << "with the memory panel:\n" << treeText(tree);
  ASSERT_TRUE(pressKey(XK_Escape));
  tree = readUntil(pid, bus, lacks(row));
  ASSERT_EQ(findNode(tree, row), nullptr) << "Escape left the memory panel open:\n" << treeText(tree);

  // The command bar showing what it found for typed text.
  ASSERT_TRUE(window.activate("new-tab"));
  const Part commandField = [](const AccessibleNode& node) {
    return node.name == "Search tabs, history and actions, or enter an address";
  };
  // Typed keys reach the field once it has the keyboard.
  tree = readUntil(pid, bus, holds(focused(commandField)));
  ASSERT_NE(findNode(tree, focused(commandField)), nullptr) << "the command bar never took the keyboard:\n"
                                                            << treeText(tree);
  for (unsigned long key : {XK_r, XK_e, XK_a, XK_d}) ASSERT_TRUE(pressKey(key));
  const Part result = control("button", "Search the web for read");
  tree = readUntil(pid, bus, holds(result));
  EXPECT_NE(findNode(tree, result), nullptr) << "no result for the typed text in:\n" << treeText(tree);
  EXPECT_EQ(codeNames(tree), "") << "with the command bar's results:\n" << treeText(tree);
  ASSERT_TRUE(pressKey(XK_Escape));
  tree = readUntil(pid, bus, lacks(commandField));
  ASSERT_EQ(findNode(tree, commandField), nullptr) << "Escape left the command bar open:\n" << treeText(tree);

  // The question before quitting with the download running.
  ProgramActions application(bus, "/org/velmora/Velmora");
  ASSERT_TRUE(application.activate("quit"));
  const std::string asked = "Stop 1 download and quit?";
  tree = readUntil(pid, bus, holds(question(asked)));
  EXPECT_NE(findNode(tree, question(asked)), nullptr)
      << "the quit question is no dialog: " << windowsNamed(tree, asked) << "\n"
      << treeText(tree);
  EXPECT_EQ(codeNames(tree), "") << "with the quit question:\n" << treeText(tree);
}

// A notice the program shows of its own accord (the database it found could not be opened) is a
// dialog titled with its message, and nothing in it is named by code.
TEST(AccessibleNamesEndToEnd, ANoticeIsADialogNamedForPeople) {
  testsupport::PrivateSecretService keyring;
  ASSERT_TRUE(keyring.ready()) << "the private Secret Service did not start";
  base::testing::TemporaryFolder home;
  std::filesystem::create_directories(home / "data/velmora");
  {
    std::string garbage(16384, '\0');
    std::mt19937 bytes(5);
    for (char& byte : garbage) byte = static_cast<char>(bytes());
    std::ofstream out(home / "data/velmora/velmora.db", std::ios::binary | std::ios::trunc);
    out << garbage;
  }
  const auto log = home / "velmora.log";
  Program program(home.path(), keyring.address(), log, {});
  ASSERT_TRUE(program.started());
  const std::string notice = "Velmora started with new saved data";
  const std::vector<AccessibleNode> tree = readUntil(program.pid(), keyring.address(), holds(question(notice)));
  EXPECT_NE(findNode(tree, question(notice)), nullptr)
      << "the notice is no dialog: " << windowsNamed(tree, notice) << "\n"
      << treeText(tree) << fileText(log);
  EXPECT_EQ(codeNames(tree), "") << "with the notice:\n" << treeText(tree);
}

// The names of the buttons inside the top-level part named `name`, in order.
std::vector<std::string> buttonsIn(const std::vector<AccessibleNode>& tree, const std::string& name) {
  std::vector<std::string> names;
  int inside = -1;
  for (const AccessibleNode& node : tree) {
    if (inside >= 0 && node.depth <= inside) break;
    if (inside < 0) {
      if (node.depth == 1 && node.name == name) inside = node.depth;
      continue;
    }
    if (node.role == "button" || node.role == "push button") names.push_back(node.name);
  }
  return names;
}

// The questions a screen reader's user meets: the question before a Nest is deleted and the
// clear-history question with its choice open are dialogs named by their questions, each button is
// named once, and nothing the toolkit keeps out of sight (a page of its own pop-up, a class name) is
// read. A window with nothing to announce holds no alert or status line.
TEST(AccessibleNamesEndToEnd, QuestionsAreNamedByTheirQuestionsEachControlOnceAndNothingHiddenIsRead) {
  testsupport::PrivateSecretService keyring;
  ASSERT_TRUE(keyring.ready()) << "the private Secret Service did not start";
  base::testing::TemporaryFolder home;
  testsupport::TestServer server;
  server.page("/one", "<title>Reading list</title><p>Some words to read.");
  const auto log = home / "velmora.log";
  Program program(home.path(), keyring.address(), log, {server.url("/one")});
  ASSERT_TRUE(program.started());
  const int pid = program.pid();
  const std::string bus = keyring.address();
  std::vector<AccessibleNode> tree;
  const auto press = [&](const Part& part, const std::string& what) {
    return pressOnceShown(pid, bus, holds(part), part, what, tree);
  };
  tree = readUntil(pid, bus, holds([](const AccessibleNode& node) { return node.name == "Reading list"; }));
  ASSERT_FALSE(tree.empty()) << fileText(log);

  // Nothing to announce: no live region is read.
  const Part liveRegion = [](const AccessibleNode& node) { return node.role == "alert" || node.role == "status"; };
  tree = readUntil(pid, bus, [&](const std::vector<AccessibleNode>& now) { return !holds(liveRegion)(now); });
  EXPECT_EQ(findNode(tree, liveRegion), nullptr) << "a live region with nothing to say:\n" << treeText(tree);

  // The setup card's two questions are put off, so that the keys reach the Nest panel.
  ASSERT_TRUE(putOffSetup(pid, bus));

  // A second Nest, then the question before it is deleted.
  ProgramActions window(bus, "/org/velmora/Velmora/window/1");
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.enabled("new-nest") == true; }, 20s)) << fileText(log);
  ASSERT_TRUE(window.activate("new-nest"));
  tree = readUntil(pid, bus, holds(focused(textField("Name"))));
  ASSERT_NE(findNode(tree, focused(textField("Name"))), nullptr) << "the Name field never took the keyboard:\n"
                                                                 << treeText(tree);
  // Return after the name, on the display as the name's keys are: a press of Create Nest over the
  // accessibility bus could come before the last letters and make a Nest "wor".
  for (unsigned long key : {XK_w, XK_o, XK_r, XK_k, XK_Return}) ASSERT_TRUE(pressKey(key));
  tree = readUntil(pid, bus, holds(button("work")));
  ASSERT_NE(findNode(tree, button("work")), nullptr) << "no Nest \"work\" in:\n" << treeText(tree);
  ASSERT_TRUE(window.activate("edit-nests"));
  ASSERT_TRUE(press(button("Delete Nest\u2026"), "\"Delete Nest…\""));
  const std::string deleting = "Delete the Nest \u201Cwork\u201D?";
  tree = readUntil(pid, bus, holds(question(deleting)));
  EXPECT_NE(findNode(tree, question(deleting)), nullptr)
      << "the question is no dialog named by it: " << windowsNamed(tree, "Delete") << "\n"
      << treeText(tree);
  EXPECT_EQ(buttonsIn(tree, deleting), (std::vector<std::string>{"Cancel", "Delete Nest"})) << treeText(tree);
  EXPECT_EQ(codeNames(tree), "") << "with the delete question:\n" << treeText(tree);
  ASSERT_TRUE(press(button("Cancel"), "\"Cancel\""));

  // The clear-history question, its choice of span open.
  ProgramActions application(bus, "/org/velmora/Velmora");
  ASSERT_TRUE(application.activate("show-settings"));
  ASSERT_TRUE(press(button("Privacy and sites"), "the pane button \"Privacy and sites\""));
  ASSERT_TRUE(press(button("Clear history: Clear history\u2026"), "\"Clear history…\""));
  const std::string clearing = "Clear history?";
  tree = readUntil(pid, bus, holds(question(clearing)));
  ASSERT_NE(findNode(tree, question(clearing)), nullptr) << treeText(tree);
  EXPECT_EQ(buttonsIn(tree, clearing), (std::vector<std::string>{"Clear: the last hour", "Cancel", "Clear history"}))
      << treeText(tree);
  ASSERT_TRUE(press(button("Clear: the last hour"), "the span choice \"Clear\""));
  const auto item = [](const std::string& name) {
    return [name](const AccessibleNode& node) {
      return node.role.find("menu item") != std::string::npos && node.name == name;
    };
  };
  tree = readUntil(pid, bus, holds(item("all history")));
  for (const char* span : {"the last hour", "today", "today and yesterday", "all history"})
    EXPECT_NE(findNode(tree, item(span)), nullptr) << "no item \"" << span << "\" in:\n" << treeText(tree);
  EXPECT_EQ(codeNames(tree), "") << "with the span choice open:\n" << treeText(tree);
  EXPECT_EQ(findNode(tree, [](const AccessibleNode& node) { return node.name == "(None)"; }), nullptr)
      << "a hidden part is read:\n"
      << treeText(tree);
  ASSERT_TRUE(pressKey(XK_Escape));
}

// The parts of an open menu, as a screen reader walks to them: the subtree of the first part that
// `menu` picks, that part included; empty when there is none.
std::vector<AccessibleNode> subtree(const std::vector<AccessibleNode>& tree, const Part& menu) {
  std::vector<AccessibleNode> parts;
  for (const AccessibleNode& node : tree) {
    if (!parts.empty() && node.depth <= parts.front().depth) break;
    if (!parts.empty() || menu(node)) parts.push_back(node);
  }
  return parts;
}

// The controls of a subtree named more than once, one a line; empty when each is named once. A
// control's own label inside it is the same words, not a second name.
std::string namedTwice(const std::vector<AccessibleNode>& parts, const std::set<std::string>& roles) {
  std::map<std::string, int> seen;
  for (const AccessibleNode& node : parts)
    if (roles.contains(node.role)) ++seen[node.role + " \"" + node.name + "\""];
  std::string found;
  for (const auto& [control, times] : seen)
    if (times > 1) found += control + " " + std::to_string(times) + " times\n";
  return found;
}

Part named(const std::string& role, const std::string& name) {
  return [role, name](const AccessibleNode& node) { return node.role == role && node.name == name; };
}

// A menu's item, whichever kind (a plain, a check or a radio item).
Part menuItem(const std::string& name) {
  return [name](const AccessibleNode& node) {
    return node.role.find("menu item") != std::string::npos && node.name == name;
  };
}

// The open menus a screen reader's user meets: the main menu and its submenus (Move to Nest among
// them), a tab row's menu, the Nest switcher and the clear-history question's choice of span, each
// read as a screen reader walks them, child by child. No part is named by its type, and each
// control is named once, the span choice with its value.
TEST(AccessibleNamesEndToEnd, OpenMenusNameNoPartByItsTypeAndEachControlOnceWithItsValue) {
  testsupport::PrivateSecretService keyring;
  ASSERT_TRUE(keyring.ready()) << "the private Secret Service did not start";
  base::testing::TemporaryFolder home;
  testsupport::TestServer server;
  server.page("/one", "<title>Reading list</title><p>Some words to read.");
  const auto log = home / "velmora.log";
  Program program(home.path(), keyring.address(), log, {server.url("/one")});
  ASSERT_TRUE(program.started());
  const int pid = program.pid();
  const std::string bus = keyring.address();
  constexpr auto walked = testsupport::Walk::childByChild;
  std::vector<AccessibleNode> tree =
      readUntil(pid, bus, holds([](const AccessibleNode& node) { return node.name == "Reading list"; }));
  ASSERT_FALSE(tree.empty()) << fileText(log);
  ASSERT_TRUE(putOffSetup(pid, bus));
  static const std::set<std::string> items{"menu item", "check menu item", "radio menu item"};

  // A second Nest, so that Move to Nest and the switcher list two; then back to the first.
  ProgramActions window(bus, "/org/velmora/Velmora/window/1");
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.enabled("new-nest") == true; }, 20s)) << fileText(log);
  ASSERT_TRUE(window.activate("new-nest"));
  tree = readUntil(pid, bus, holds(focused(textField("Name"))));
  ASSERT_NE(findNode(tree, focused(textField("Name"))), nullptr) << "the Name field never took the keyboard:\n"
                                                                 << treeText(tree);
  // Return after the name, on the display as the name's keys are (see above).
  for (unsigned long key : {XK_w, XK_o, XK_r, XK_k, XK_Return}) ASSERT_TRUE(pressKey(key));

  // The Nest switcher, opened from the sidebar's Nest button.
  ASSERT_TRUE(pressOnceShown(pid, bus, holds(button("work")), button("work"), "the Nest button \"work\"", tree));
  const Part switcher = [](const AccessibleNode& node) { return node.name == "Nests" && node.role != "menu item"; };
  tree = readUntil(pid, bus, holds(switcher), walked);
  std::vector<AccessibleNode> parts = subtree(tree, switcher);
  ASSERT_FALSE(parts.empty()) << "no Nest switcher in:\n" << treeText(tree);
  EXPECT_EQ(codeNames(parts), "") << "in the Nest switcher:\n" << treeText(parts);
  for (const char* nest : {"Personal", "work"}) {
    const auto rows =
        std::ranges::count_if(parts, [&](const AccessibleNode& node) { return node.name.starts_with(nest); });
    EXPECT_EQ(rows, 1) << "the Nest " << nest << " is not read once in:\n" << treeText(parts);
  }
  ASSERT_TRUE(pressKey(XK_Escape));
  tree = readUntil(pid, bus, lacks(switcher), walked);
  ASSERT_EQ(findNode(tree, switcher), nullptr) << "Escape left the Nest switcher open:\n" << treeText(tree);
  ASSERT_TRUE(window.activate("show-previous-nest"));
  tree = readUntil(pid, bus, holds(button("Personal")));

  // The main menu, every submenu of it a page of its own.
  ASSERT_TRUE(pressKey(XK_F10));
  const Part mainMenu = named("menu", "Main menu");
  tree = readUntil(pid, bus, holds(menuItem("Move to Nest")), walked);
  parts = subtree(tree, mainMenu);
  ASSERT_FALSE(parts.empty()) << "no main menu in:\n" << treeText(tree);
  EXPECT_EQ(codeNames(parts), "") << "in the main menu:\n" << treeText(parts);
  ASSERT_TRUE(pressOnceShown(pid, bus, holds(menuItem("Tabs")), menuItem("Tabs"), "Tabs", tree));
  ASSERT_TRUE(
      pressOnceShown(pid, bus, holds(menuItem("Move to Nest")), menuItem("Move to Nest"), "Move to Nest", tree));
  tree = readUntil(pid, bus, holds(menuItem("work")), walked);
  parts = subtree(tree, mainMenu);
  EXPECT_EQ(codeNames(parts), "") << "with Move to Nest open:\n" << treeText(parts);
  ASSERT_TRUE(pressKey(XK_Escape));
  tree = readUntil(pid, bus, [&](const std::vector<AccessibleNode>& now) { return !holds(mainMenu)(now); });

  // The tab's row menu: the keyboard goes to the row, and the menu key opens its menu.
  const Part row = [](const AccessibleNode& node) {
    return node.role == "button" && node.name.starts_with("Reading list") && node.focused;
  };
  for (int press = 0; press < 30 && findNode(tree, row) == nullptr; ++press) {
    ASSERT_TRUE(pressKey(XK_Tab));
    testsupport::spinFor(100ms);
    tree = readUntil(pid, bus, [](const std::vector<AccessibleNode>&) { return true; });
  }
  ASSERT_NE(findNode(tree, row), nullptr) << "the keyboard never reached the tab's row:\n" << treeText(tree);
  ASSERT_TRUE(pressKey(XK_Menu));
  tree = readUntil(pid, bus, holds(menuItem("Duplicate tab")), walked);
  const Part rowMenu = [](const AccessibleNode& node) { return node.role == "menu"; };
  parts = subtree(tree, rowMenu);
  ASSERT_FALSE(parts.empty()) << "no row menu in:\n" << treeText(tree);
  EXPECT_EQ(codeNames(parts), "") << "in the row's menu:\n" << treeText(parts);
  ASSERT_TRUE(pressKey(XK_Escape));
  tree = readUntil(pid, bus, lacks(menuItem("Duplicate tab")), walked);
  ASSERT_EQ(findNode(tree, menuItem("Duplicate tab")), nullptr) << "Escape left the row's menu open:\n"
                                                                << treeText(tree);

  // The clear-history question, its choice of span named with the span chosen, and open.
  ProgramActions application(bus, "/org/velmora/Velmora");
  ASSERT_TRUE(application.activate("show-settings"));
  ASSERT_TRUE(pressOnceShown(pid, bus, holds(button("Privacy and sites")), button("Privacy and sites"),
                             "the pane button \"Privacy and sites\"", tree));
  ASSERT_TRUE(pressOnceShown(pid, bus, holds(button("Clear history: Clear history\u2026")),
                             button("Clear history: Clear history\u2026"), "\"Clear history…\"", tree));
  const std::string clearing = "Clear history?";
  tree = readUntil(pid, bus, holds(question(clearing)), walked);
  EXPECT_EQ(buttonsIn(tree, clearing), (std::vector<std::string>{"Clear: the last hour", "Cancel", "Clear history"}))
      << treeText(tree);
  ASSERT_TRUE(pressOnceShown(pid, bus, holds(button("Clear: the last hour")), button("Clear: the last hour"),
                             "the span choice", tree));
  tree = readUntil(pid, bus, holds(menuItem("all history")), walked);
  const Part spans = named("menu", "Clear");
  parts = subtree(tree, spans);
  ASSERT_FALSE(parts.empty()) << "no menu of spans in:\n" << treeText(tree);
  EXPECT_EQ(codeNames(parts), "") << "with the span choice open:\n" << treeText(parts);
  EXPECT_EQ(namedTwice(parts, items), "") << treeText(parts);
  ASSERT_TRUE(pressKey(XK_Escape));
}

}  // namespace
}  // namespace velmora
