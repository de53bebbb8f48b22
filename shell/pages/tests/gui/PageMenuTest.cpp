/*
 * Tests how a PageMenu reworks an engine context menu and which words it reads from the page for
 * its search item. The tests pop up no menu: open() builds one by hand, and items are picked by
 * index through choose(). What a choice sets off comes back through callbacks that append to the
 * fixture's vectors. The words arrive later, while the main loop runs, so a test spins before it
 * expects them.
 */
#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "shell/pages/PageMenu.hpp"
#include "shell/pages/tests/gui/PagesGuiTest.hpp"

// The page menu over a real page: the engine's menu is made here as the engine makes it when the
// menu opens (its items and what lies under the pointer); the menu reads the real page's words.
namespace velmora::pages::testing {
namespace {

namespace vi = velmora_interface;

class PageMenuTest : public PagesGuiTest {
 protected:
  void SetUp() override {
    PagesGuiTest::SetUp();
    view = factory->makeWebView(LoginGroup::shared());
    window = std::make_unique<PageWindow>(view);
    server.page("/",
                "<title>words</title><p id='p'>several words</p><p id='blank'>&nbsp; &nbsp;</p>"
                "<input id='field' value='  two words  '><input id='secret' type='password' value='hidden'>");
    LoadRecorder recorder(view.get());
    ASSERT_TRUE(loadAndWait(view.get(), server.url("/"), recorder));
  }
  void TearDown() override { close(); }

  // The menu has closed and the window let it go.
  void close() {
    // The menu goes before the engine objects it was made from. The exchanges leave null behind,
    // so TearDown may close again after a test that has already closed.
    menu.reset();
    if (engineMenu) g_object_unref(std::exchange(engineMenu, nullptr));
    if (hit) g_object_unref(std::exchange(hit, nullptr));
  }

  // Opens a menu of these stock actions over a selection (or not) and reworks it.
  void open(std::initializer_list<WebKitContextMenuAction> actions, bool selection,
            vi::PageMenuContext context = {vi::SearchEngine::bing, true, true, true, true, true, true}) {
    // This reference is the fixture's own until close(), so a second open() without a close()
    // between would leak it and the hit result.
    engineMenu = webkit_context_menu_new();
    for (auto action : actions)
      webkit_context_menu_append(engineMenu, webkit_context_menu_item_new_from_stock_action(action));
    const unsigned kind =
        WEBKIT_HIT_TEST_RESULT_CONTEXT_DOCUMENT | (selection ? WEBKIT_HIT_TEST_RESULT_CONTEXT_SELECTION : 0);
    // The context can be set only while the object is constructed, hence g_object_new with the
    // property.
    hit = WEBKIT_HIT_TEST_RESULT(g_object_new(WEBKIT_TYPE_HIT_TEST_RESULT, "context", kind, nullptr));
    PageMenuActions actions_;
    actions_.expect = [this](MenuWindow purpose) { marks.push_back(purpose); };
    actions_.search = [this](const std::string& words) { searches.push_back(words); };
    actions_.run = [this](vi::PageMenuCommand command) { ran.push_back(command); };
    menu = PageMenu::make(PageMenuOpening{engineMenu, hit, view}, context, std::move(actions_));
  }
  std::vector<int> stockActions() const {
    std::vector<int> out;
    // The list belongs to the menu and is not freed here. A separator is written as -2, which is
    // no stock action's number, and positions match the indexes choose() takes.
    for (GList* at = webkit_context_menu_get_items(engineMenu); at != nullptr; at = at->next) {
      auto* item = static_cast<WebKitContextMenuItem*>(at->data);
      out.push_back(webkit_context_menu_item_is_separator(item) ? -2 : webkit_context_menu_item_get_stock_action(item));
    }
    return out;
  }
  // No value means the page has not answered yet; an empty string is an answer too.
  [[nodiscard]] bool wordsRead() {
    return testsupport::spinUntil([&] { return menu->words().has_value(); }, 10s);
  }

  WebViewRef view;
  std::unique_ptr<PageWindow> window;
  WebKitContextMenu* engineMenu = nullptr;
  WebKitHitTestResult* hit = nullptr;
  std::shared_ptr<PageMenu> menu;
  std::vector<MenuWindow> marks;
  std::vector<std::string> searches;
  std::vector<vi::PageMenuCommand> ran;
};

TEST_F(PageMenuTest, ReadsTheSelectedWordsAFieldsFirstButNeverAPasswordFields) {
  struct Case {
    const char* select;
    // Null leaves the exact words unchecked, for the paragraph that holds only blanks.
    const char* words;
    bool searchable;
  };
  // In the second case the field holds two spaces before its words, so the range 2 to 5 covers
  // exactly "two", and it wins over the paragraph selected first.
  const Case cases[] = {
      {"getSelection().selectAllChildren(document.getElementById('p'))", "several words", true},
      {"getSelection().selectAllChildren(document.getElementById('p')); const f = document.getElementById('field');"
       " f.focus(); f.setSelectionRange(2, 5)",
       "two", true},
      {"getSelection().selectAllChildren(document.getElementById('p')); const s = document.getElementById('secret');"
       " s.focus(); s.select()",
       "", false},
      {"getSelection().selectAllChildren(document.getElementById('blank'))", nullptr, false},
      {"getSelection().removeAllRanges()", "", false},
  };
  for (const auto& c : cases) {
    // The cases share one page, so the focus a former case left in a field is dropped first;
    // otherwise that field could be read instead of the page's selection.
    evaluate(view.get(),
             "document.activeElement && document.activeElement.blur(); " + std::string(c.select) + "; 'done'");
    // The hit result claims a selection even in the case that removed it, so the words read decide
    // whether the search is enabled.
    open({WEBKIT_CONTEXT_MENU_ACTION_COPY}, true);
    ASSERT_TRUE(wordsRead()) << c.select;
    if (c.words != nullptr) {
      EXPECT_EQ(*menu->words(), c.words) << c.select;
    }
    // The password field's text never reaches the menu.
    EXPECT_EQ(menu->words()->find("hidden"), std::string::npos);
    EXPECT_EQ(menu->searchEnabled(), c.searchable) << c.select;
    EXPECT_EQ(stockActions(), (std::vector<int>{WEBKIT_CONTEXT_MENU_ACTION_COPY, WEBKIT_CONTEXT_MENU_ACTION_CUSTOM}));
    // The search item sits at index 1 even when disabled, and choosing it then returns false.
    EXPECT_EQ(menu->choose(1), c.searchable);
    close();
  }
  // Only the readable selections were searched, once each.
  EXPECT_EQ(searches, (std::vector<std::string>{"several words", "two"}));
}

TEST_F(PageMenuTest, ASearchChosenBeforeTheWordsArriveRunsOnceWithTheWordsAsRead) {
  evaluate(view.get(), "const f = document.getElementById('field'); f.focus(); f.select(); 'done'");
  open({WEBKIT_CONTEXT_MENU_ACTION_COPY}, true);
  EXPECT_FALSE(menu->words().has_value());
  // Nothing has run the main loop since open(), so the choice is accepted without words and the
  // search waits for them. The field's outer spaces are kept.
  ASSERT_TRUE(menu->choose(1));
  EXPECT_TRUE(searches.empty());
  ASSERT_TRUE(wordsRead());
  EXPECT_EQ(searches, (std::vector<std::string>{"  two words  "}));
  testsupport::spinFor(100ms);
  EXPECT_EQ(searches.size(), 1u);
}

TEST_F(PageMenuTest, NewWindowItemsMarkTheNextWindowAndTheWindowsCommandsRun) {
  open({WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW, WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK,
        WEBKIT_CONTEXT_MENU_ACTION_GO_BACK, WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD, WEBKIT_CONTEXT_MENU_ACTION_RELOAD},
       false, {vi::SearchEngine::bing, false, true, true, true, true, true});
  // Both the new tab and the download carry the engine's own new-window action under new titles.
  EXPECT_EQ(stockActions(),
            (std::vector<int>{WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW,
                              WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW, WEBKIT_CONTEXT_MENU_ACTION_CUSTOM,
                              WEBKIT_CONTEXT_MENU_ACTION_CUSTOM, WEBKIT_CONTEXT_MENU_ACTION_CUSTOM, -2,
                              WEBKIT_CONTEXT_MENU_ACTION_CUSTOM, WEBKIT_CONTEXT_MENU_ACTION_CUSTOM}));
  // Items 0 and 1 carry the same engine action, so only the mark tells a new tab from a download.
  EXPECT_TRUE(menu->choose(0));
  EXPECT_TRUE(menu->choose(1));
  EXPECT_EQ(marks, (std::vector<MenuWindow>{MenuWindow::newTab, MenuWindow::download}));
  // Back is disabled here; forward, save and print are the window's.
  EXPECT_FALSE(menu->choose(2));
  EXPECT_TRUE(menu->choose(3));
  // Index 5 is the separator, which cannot be chosen.
  EXPECT_FALSE(menu->choose(5));
  EXPECT_TRUE(menu->choose(6));
  EXPECT_TRUE(menu->choose(7));
  EXPECT_EQ(ran, (std::vector<vi::PageMenuCommand>{vi::PageMenuCommand::forward, vi::PageMenuCommand::save,
                                                   vi::PageMenuCommand::print}));
  // No search item: no words are read.
  EXPECT_FALSE(menu->searchEnabled());
  // Gives a stray read time to arrive before its absence is checked.
  testsupport::spinFor(100ms);
  EXPECT_FALSE(menu->words().has_value());
}

}  // namespace
}  // namespace velmora::pages::testing
