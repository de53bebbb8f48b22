#include <X11/keysym.h>
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "tests/endtoend/Program.hpp"
#include "tests/endtoend/ProgramActions.hpp"
#include "tests/endtoend/QuitKeys.hpp"
#include "tests/endtoend/QuitWithKeys.hpp"
#include "tests/support/AccessibleTree.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/PrivateSecretService.hpp"
#include "tests/support/TestServer.hpp"

namespace velmora {
namespace {

using namespace std::chrono_literals;
using testsupport::spinUntil;

void write(const std::filesystem::path& file, const std::string& text) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

std::size_t countIn(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// Whether the program shows a button whose name starts with `start` to a screen reader: the setup
// card that has it is up, and takes the next key.
bool showsButton(const Program& program, const std::string& bus, const std::string& start) {
  const auto tree = testsupport::readAccessibleTree(program.pid(), bus);
  if (!tree) return false;
  for (const auto& node : *tree)
    if (node.role == "button" && node.name.starts_with(start)) return true;
  return false;
}

// A fresh home holding Arc's sidebar where Arc keeps it and a Chrome profile where Chrome keeps it:
// the first start shows the setup, Return imports the Space and goes on, Escape skips the other two
// steps; "Import from Chrome…" then brings the profile's bookmarks across. The next start shows the
// imported tabs again and no setup.
TEST(SetupEndToEnd, AFreshHomeWithArcsSidebarImportsItOnTheFirstStartOnly) {
  testsupport::PrivateSecretService keyring;
  ASSERT_TRUE(keyring.ready()) << "the private Secret Service did not start";
  base::testing::TemporaryFolder home;
  testsupport::TestServer server;
  server.page("/a", "<title>A</title><p>a");
  server.page("/b", "<title>B</title><p>b");
  write(home / ".config/Arc/StorableSidebar.json",
        R"({"version": 1, "sidebar": {"containers": [{"spaces": [
          {"title": "Reading", "containerIDs": ["pinned", "p"]}], "items": [
          {"id": "p", "childrenIds": ["t1", "t2"], "data": {}},
          {"id": "t1", "title": "A", "data": {"tab": {"savedURL": ")" +
            server.url("/a") + R"("}}},
          {"id": "t2", "title": "B", "data": {"tab": {"savedURL": ")" +
            server.url("/b") + R"("}}}]}]}})");
  server.page("/c", "<title>C</title><p>c");
  write(home / ".config/google-chrome/Local State", R"({"profile": {"info_cache": {"Default": {"name": "Papers"}}}})");
  write(home / ".config/google-chrome/Default/Bookmarks",
        R"({"version": 1, "roots": {"bookmark_bar": {"children": [{"type": "url", "name": "C", "url": ")" +
            server.url("/c") + R"("}]}}})");
  const auto log = home / "velmora.log";
  {
    Program first(home.path(), keyring.address(), log, {});
    ASSERT_TRUE(first.started());
    ASSERT_TRUE(spinUntil([&] { return logHas(log, "the first-run setup runs"); }, 60s)) << fileText(log);
    ASSERT_TRUE(spinUntil([&] { return logHas(log, "read Arc's sidebar in"); }, 30s)) << fileText(log);
    const std::string bus = keyring.address();
    ASSERT_TRUE(spinUntil([&] { return newWindowTakesKeys() && showsButton(first, bus, "Import"); }, 30s))
        << "no import card took the keyboard: a window takes keys " << newWindowTakesKeys() << ", the card shows "
        << showsButton(first, bus, "Import");
    // The import card has the keyboard: Return imports the ticked Space.
    ASSERT_TRUE(pressKeyOverNewWindow(XK_Return));
    ASSERT_TRUE(spinUntil([&] { return logHas(log, "imported 1 Nests"); }, 30s)) << fileText(log);
    ASSERT_TRUE(spinUntil([&] { return showsButton(first, bus, "Continue"); }, 30s)) << "no card to continue from";
    // Return continues to the make-default card; Escape skips it and then the budget.
    ASSERT_TRUE(pressKeyOverNewWindow(XK_Return));
    ASSERT_TRUE(spinUntil([&] { return showsButton(first, bus, "Make Velmora the default"); }, 30s))
        << "no make-default card";
    ASSERT_TRUE(pressKeyOverNewWindow(XK_Escape));
    ASSERT_TRUE(spinUntil([&] { return showsButton(first, bus, "Set budget"); }, 30s)) << "no budget card";
    ASSERT_TRUE(pressKeyOverNewWindow(XK_Escape));
    ASSERT_TRUE(spinUntil([&] { return logHas(log, "budget: skipped"); })) << fileText(log);
    // The imported tabs rest: nothing loaded them.
    EXPECT_EQ(server.hits("/a"), 0u);

    // The menu's "Import from Chrome…": the card lists the profile; Return imports, Return closes.
    // The command is offered once the setup's card has gone.
    ProgramActions application(bus, "/org/velmora/Velmora");
    ASSERT_TRUE(spinUntil([&] { return application.enabled("import-from-chrome") == true; }))
        << "\"Import from Chrome…\" is not offered";
    ASSERT_TRUE(application.activate("import-from-chrome"));
    ASSERT_TRUE(spinUntil([&] { return logHas(log, "read Chrome"); }, 30s)) << fileText(log);
    ASSERT_TRUE(spinUntil([&] { return newWindowTakesKeys() && showsButton(first, bus, "Import"); }, 30s))
        << "no import card took the keyboard: a window takes keys " << newWindowTakesKeys() << ", the card shows "
        << showsButton(first, bus, "Import");
    ASSERT_TRUE(pressKeyOverNewWindow(XK_Return));
    ASSERT_TRUE(spinUntil([&] { return countIn(fileText(log), "imported 1 Nests") >= 2; }, 30s)) << fileText(log);
    ASSERT_TRUE(spinUntil([&] { return showsButton(first, bus, "Continue"); }, 30s)) << "no card to close";
    ASSERT_TRUE(pressKeyOverNewWindow(XK_Return));
    ASSERT_TRUE(spinUntil([&] { return !showsButton(first, bus, "Continue") && newWindowTakesKeys(); }, 30s))
        << "the import card stayed";
    ASSERT_TRUE(pressQuitKeys());
    ASSERT_TRUE(first.waitForExit(20s)) << fileText(log);
    EXPECT_EQ(first.status(), 0);
  }
  EXPECT_NE(fileText(home / "config/velmora/settings.ini").find("setupShown=true"), std::string::npos);
  {
    const auto again = home / "again.log";
    Program next(home.path(), keyring.address(), again, {});
    ASSERT_TRUE(next.started());
    // The window comes back with the imported Nest's two tabs.
    EXPECT_TRUE(spinUntil([&] { return std::regex_search(fileText(again), std::regex("[2-9] tabs to restore")); }, 60s))
        << fileText(again);
    quitWithKeys(next, again);
    EXPECT_FALSE(logHas(again, "the first-run setup runs")) << fileText(again);
  }
}

}  // namespace
}  // namespace velmora
