#include <gtkmm/label.h>
#include <gtkmm/popovermenu.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "shell/downloads/Downloads.hpp"
#include "shell/window/tests/pages/FindWithin.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"
#include "tests/support/RealInput.hpp"

// The page's context menu opened with a real right click over a real page: what it shows, and what
// choosing its items does in the window.
namespace velmora::window::testing {
namespace {

using namespace std::chrono_literals;

// The item titles of a menu as it shows them, sections and their separators flattened.
void collectTitles(GMenuModel* model, std::vector<std::string>& titles) {
  for (int i = 0; i < g_menu_model_get_n_items(model); ++i) {
    char* label = nullptr;
    if (g_menu_model_get_item_attribute(model, i, G_MENU_ATTRIBUTE_LABEL, "s", &label)) {
      // As shown: the engine's own titles mark their mnemonic letter with "_".
      std::string title(label);
      std::erase(title, '_');
      titles.push_back(title);
      g_free(label);
    }
    if (GMenuModel* section = g_menu_model_get_item_link(model, i, G_MENU_LINK_SECTION)) {
      collectTitles(section, titles);
      g_object_unref(section);
    }
  }
}

class PageMenuInTheWindowTest : public WindowFixture {
 protected:
  // Right-clicks the shown page at the point through the X server and waits for the menu.
  Gtk::PopoverMenu* rightClick(BrowserWindowController& window, double x, double y) {
    if (!testsupport::focusWindow(window.window())) return nullptr;
    Gtk::Widget& page = *window.browser().shownPage();
    testsupport::moveTo(page, x, y);
    testsupport::pressButton(3);
    testsupport::releaseButton(3);
    Gtk::PopoverMenu* menu = nullptr;
    if (!testsupport::spinUntil([&] {
          menu = findWithin<Gtk::PopoverMenu>(page, [](Gtk::PopoverMenu& popover) { return popover.get_visible(); });
          return menu != nullptr;
        }))
      return nullptr;
    // Let the menu settle before a click lands on it.
    testsupport::spinFor(150ms);
    return menu;
  }

  // The menu's titles, the first `count` of them when it has more.
  static std::vector<std::string> titles(Gtk::PopoverMenu& menu, std::size_t count = SIZE_MAX) {
    std::vector<std::string> out;
    if (auto model = menu.get_menu_model()) collectTitles(model->gobj(), out);
    if (out.size() > count) out.resize(count);
    return out;
  }

  static void choose(Gtk::PopoverMenu& menu, const std::string& title) {
    Gtk::Label* label = labelWithin(menu, title);
    ASSERT_NE(label, nullptr) << title;
    testsupport::clickAt(*label, label->get_width() / 2.0, label->get_height() / 2.0);
  }
};

constexpr const char* kLinkPage =
    "<title>Links</title><a href='/two' style='display:block;width:300px;height:80px'>two</a>"
    "<a href='/file' style='display:block;width:300px;height:80px'>file</a>";

TEST_F(PageMenuInTheWindowTest, ALinksMenuOpensTheLinkInABackgroundTab) {
  server_.page("/", kLinkPage);
  server_.page("/two", "<title>Two</title>");
  auto& window = open(WindowOpening::addresses({urlOf(server_, "/")}));
  ASSERT_TRUE(waitForLoad("/"));
  const auto first = window.model().activeTabID();

  Gtk::PopoverMenu* menu = rightClick(window, 30, 30);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(titles(*menu), (std::vector<std::string>{"Open link", "Open link in new tab", "Download linked file",
                                                     "Copy link location"}));
  ASSERT_NE(window.browser().contextMenu().shown(), nullptr);
  announced.clear();
  choose(*menu, "Open link in new tab");

  ASSERT_TRUE(testsupport::spinUntil([&] { return window.model().shownTabIDs().size() == 2; }));
  EXPECT_EQ(window.model().activeTabID(), first);
  const auto opened = window.model().shownTabIDs().back();
  ASSERT_TRUE(testsupport::spinUntil([&] {
    auto tab = window.model().tab(opened);
    return tab && tab->page.peek().url && tab->page.peek().url->text() == server_.url("/two");
  }));
  ASSERT_FALSE(announced.empty());
  EXPECT_EQ(announced.back(), (std::pair<std::string, int>{"Opened in a new tab", 10}));
  // The page itself did not move, and no window of its own was made.
  auto tab = window.model().tab(*first);
  ASSERT_TRUE(tab);
  EXPECT_EQ(tab->page.peek().url->text(), server_.url("/"));
  // The menu is let go once it has closed.
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.browser().contextMenu().shown() == nullptr; }));
}

TEST_F(PageMenuInTheWindowTest, ALinksMenuDownloadsTheLinkedFileIntoTheWindowsDownloads) {
  server_.page("/", kLinkPage);
  server_.attachment("/file", "notes.txt", "some notes", "text/plain");
  downloads::Downloads list(folder_.path(), clock_);
  standard_->views().setDownloads(&list);
  auto& window = open(WindowOpening::addresses({urlOf(server_, "/")}));
  ASSERT_TRUE(waitForLoad("/"));

  Gtk::PopoverMenu* menu = rightClick(window, 30, 110);
  ASSERT_NE(menu, nullptr);
  choose(*menu, "Download linked file");
  ASSERT_TRUE(testsupport::spinUntil([&] {
    const auto& items = list.items().peek();
    return !items.empty() && items.front().state == downloads::DownloadState::finished;
  }));
  EXPECT_TRUE(std::filesystem::exists(folder_.path() / "notes.txt"));
  EXPECT_EQ(window.model().shownTabIDs().size(), 1u);
}

TEST_F(PageMenuInTheWindowTest, SelectedWordsOfferASearchWithTheChosenEngine) {
  services_.searchEngine = [] { return velmora_interface::SearchEngine::duckDuckGo; };
  server_.page("/",
               "<title>Words</title><p id='w' style='font-size:40px'>several words</p>"
               "<script>getSelection().selectAllChildren(document.getElementById('w'))</script>");
  auto& window = open(WindowOpening::addresses({urlOf(server_, "/")}));
  ASSERT_TRUE(waitForLoad("/"));

  Gtk::PopoverMenu* menu = rightClick(window, 20, 30);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(titles(*menu, 2), (std::vector<std::string>{"Copy", "Search with DuckDuckGo"}));
  ASSERT_NE(window.browser().contextMenu().shown(), nullptr);
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().contextMenu().shown()->words().has_value(); }));
  EXPECT_EQ(*window.browser().contextMenu().shown()->words(), "several words");
  EXPECT_TRUE(window.browser().contextMenu().shown()->searchEnabled());
  // Choosing it would search on the web, which the tests never reach: the menu is closed instead.
  menu->popdown();
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().contextMenu().shown() == nullptr; }));

  // While the page fills the screen, the menu offers nothing of the page's own.
  active()->isFullScreen.set(true);
  menu = rightClick(window, 20, 30);
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(window.browser().contextMenu().shown(), nullptr);
  EXPECT_FALSE(window.browser().contextMenu().shown()->searchEnabled());
  menu->popdown();
}

TEST_F(PageMenuInTheWindowTest, AnEditableFieldsMenuKeepsItsEditingItemsAndSearchesItsSelection) {
  server_.page("/",
               "<title>Field</title><input id='f' value='typed words' style='font-size:30px;width:400px'>"
               "<script>const f = document.getElementById('f'); f.focus(); f.select();</script>");
  auto& window = open(WindowOpening::addresses({urlOf(server_, "/")}));
  ASSERT_TRUE(waitForLoad("/"));

  Gtk::PopoverMenu* menu = rightClick(window, 40, 20);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(titles(*menu, 4), (std::vector<std::string>{"Cut", "Copy", "Search with Google", "Paste"}));
  ASSERT_NE(window.browser().contextMenu().shown(), nullptr);
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().contextMenu().shown()->words().has_value(); }));
  EXPECT_EQ(*window.browser().contextMenu().shown()->words(), "typed words");
  menu->popdown();
}

TEST_F(PageMenuInTheWindowTest, APlainPagesMenuHoldsTheWindowsCommandsAndReloads) {
  server_.page("/", "<title>Plain</title><div style='height:400px'></div>");
  auto& window = open(WindowOpening::addresses({urlOf(server_, "/")}));
  ASSERT_TRUE(waitForLoad("/"));

  Gtk::PopoverMenu* menu = rightClick(window, 50, 50);
  ASSERT_NE(menu, nullptr);
  // The engine offers stop beside reload; save and print follow reload.
  EXPECT_EQ(titles(*menu, 6),
            (std::vector<std::string>{"Back", "Forward", "Stop", "Reload page", "Save page as…", "Print…"}));
  // A web page of its own in a window without a sheet can be saved and printed.
  const auto sensitive = [&](const std::string& title) {
    Gtk::Label* label = labelWithin(*menu, title);
    return label != nullptr && label->is_sensitive();
  };
  EXPECT_TRUE(sensitive("Reload page"));
  EXPECT_TRUE(sensitive("Save page as…"));
  EXPECT_TRUE(sensitive("Print…"));
  choose(*menu, "Reload page");
  EXPECT_TRUE(testsupport::spinUntil([&] { return server_.hits("/") == 2; }));
}

}  // namespace
}  // namespace velmora::window::testing
