/*
 * Checks how the engine's context menu becomes the entries the window shows. withSelectionSearch
 * first adds a search item if text is selected, then planPageMenu turns the list into entries. An
 * entry keeps an engine item by its index, stands for a command of the browser's own, or is a
 * separator line. Small helpers build the engine's items and the expected entries, and both sides
 * are compared as text.
 */
#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include <string>
#include <vector>

#include "shell/pages/PageMenuPlan.hpp"

namespace velmora::pages {
namespace {

namespace vi = velmora_interface;
using Entry = vi::PageMenuEntry;
using Shape = EngineMenuItem::Shape;

EngineMenuItem item(int action) { return EngineMenuItem{action}; }
EngineMenuItem separator() { return EngineMenuItem{0, Shape::separator}; }
// `first` is the action of the submenu's first item, which can decide the kind of the submenu.
EngineMenuItem submenu(int action, int first) { return EngineMenuItem{action, Shape::submenu, first}; }

Entry kept(std::uint32_t index, std::string title) { return Entry{Entry::WebKit{index, std::move(title)}}; }
// `forward` is an index into the list given to planPageMenu, as in `kept`; it is empty for
// commands tied to no engine item, such as Back or Search.
Entry own(vi::PageMenuCommand command, std::optional<std::uint32_t> forward, std::string title, std::string key = "",
          bool enabled = true) {
  return Entry{Entry::Velmora{command, forward, std::move(title), std::move(key), enabled}};
}
Entry line() { return Entry{Entry::Separator{}}; }

// With these fixed flags the plain page's menu has Back and Print disabled and Forward enabled.
// canSearch is the one flag a test changes.
vi::PageMenuContext context(bool canSearch = true) {
  return vi::PageMenuContext{vi::SearchEngine::duckDuckGo, false, true, true, false, true, canSearch};
}

// get_if answers null for an alternative the entry does not hold, so what falls through both
// checks is written as a separator. The command is printed as its number, and " disabled" is added
// only when the entry is not enabled.
std::string describe(const Entry& entry) {
  if (const auto* webKit = std::get_if<Entry::WebKit>(&entry.value)) {
    return "webKit " + std::to_string(webKit->index) + " \"" + webKit->title + "\"";
  }
  if (const auto* velmora = std::get_if<Entry::Velmora>(&entry.value)) {
    return "velmora " + std::to_string(static_cast<int>(velmora->command)) + " forward " +
           (velmora->forward ? std::to_string(*velmora->forward) : "none") + " \"" + velmora->title + "\" key \"" +
           velmora->key + "\"" + (velmora->enabled ? "" : " disabled");
  }
  return "separator";
}

// Compared as strings, a wrong menu shows up in the failure as readable words.
std::vector<std::string> described(const std::vector<Entry>& entries) {
  std::vector<std::string> out;
  for (const auto& entry : entries) out.push_back(describe(entry));
  return out;
}

// The menus WebKitGTK builds for the places a person right-clicks, and what the window shows instead.
TEST(PageMenuPlan, ReworksTheEnginesMenusOfTheUsualPlaces) {
  using enum vi::PageMenuCommand;
  struct Case {
    const char* where;
    std::vector<EngineMenuItem> engine;
    HasSelection selection;
    std::vector<Entry> shown;
  };
  // In the link row both own entries forward to index 1, the item that opens a new window; the
  // engine's download item at 2 gets no entry of its own. The image row does the same with index
  // 0. The plain page gains a line, Save and Print that the engine did not list, and the editable
  // field loses the separator that ended its menu.
  const Case cases[] = {
      {"a link",
       {item(WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK), item(WEBKIT_CONTEXT_MENU_ACTION_OPEN_LINK_IN_NEW_WINDOW),
        item(WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_LINK_TO_DISK), item(WEBKIT_CONTEXT_MENU_ACTION_COPY_LINK_TO_CLIPBOARD),
        separator(), item(WEBKIT_CONTEXT_MENU_ACTION_INSPECT_ELEMENT)},
       HasSelection::no,
       {kept(0, "Open link"), own(openInNewTab, 1, "Open link in new tab"), own(download, 1, "Download linked file"),
        kept(3, "Copy link location"), line(), kept(5, "Inspect element")}},
      {"an image",
       {item(WEBKIT_CONTEXT_MENU_ACTION_OPEN_IMAGE_IN_NEW_WINDOW),
        item(WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_IMAGE_TO_DISK),
        item(WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_TO_CLIPBOARD),
        item(WEBKIT_CONTEXT_MENU_ACTION_COPY_IMAGE_URL_TO_CLIPBOARD)},
       HasSelection::no,
       {own(openInNewTab, 0, "Open image in new tab"), own(download, 0, "Download image"), kept(2, "Copy image"),
        kept(3, "")}},
      {"selected words",
       {item(WEBKIT_CONTEXT_MENU_ACTION_COPY)},
       HasSelection::yes,
       {kept(0, "Copy"), own(search, std::nullopt, "Search with DuckDuckGo")}},
      {"an editable field with a selection",
       {item(WEBKIT_CONTEXT_MENU_ACTION_CUT), item(WEBKIT_CONTEXT_MENU_ACTION_COPY),
        item(WEBKIT_CONTEXT_MENU_ACTION_PASTE), item(WEBKIT_CONTEXT_MENU_ACTION_DELETE), separator(),
        item(WEBKIT_CONTEXT_MENU_ACTION_SELECT_ALL), separator(), item(WEBKIT_CONTEXT_MENU_ACTION_INSERT_EMOJI),
        submenu(WEBKIT_CONTEXT_MENU_ACTION_UNICODE, WEBKIT_CONTEXT_MENU_ACTION_UNICODE), separator()},
       HasSelection::yes,
       {kept(0, "Cut"), kept(1, "Copy"), own(search, std::nullopt, "Search with DuckDuckGo"), kept(3, "Paste"),
        kept(4, ""), line(), kept(6, ""), line(), kept(8, ""), kept(9, "")}},
      {"a plain page",
       {item(WEBKIT_CONTEXT_MENU_ACTION_GO_BACK), item(WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD),
        item(WEBKIT_CONTEXT_MENU_ACTION_RELOAD)},
       HasSelection::no,
       {own(back, std::nullopt, "Back", "", false), own(forward, std::nullopt, "Forward"),
        own(reload, std::nullopt, "Reload page"), line(), own(save, std::nullopt, "Save page as…", "s"),
        own(print, std::nullopt, "Print…", "p", false)}},
      {"a page still loading (stop instead of reload: no save or print)",
       {item(WEBKIT_CONTEXT_MENU_ACTION_GO_BACK), item(WEBKIT_CONTEXT_MENU_ACTION_GO_FORWARD),
        item(WEBKIT_CONTEXT_MENU_ACTION_STOP)},
       HasSelection::no,
       {own(back, std::nullopt, "Back", "", false), own(forward, std::nullopt, "Forward"), kept(2, "")}},
  };
  for (const auto& c : cases) {
    // The indexes expected above count in the list after the search item went in. In the editable
    // field Cut is 0 and Copy 1, the search item takes 2, and so Paste is expected at 3 although
    // the engine had it at 2.
    const auto items = withSelectionSearch(c.engine, c.selection);
    EXPECT_EQ(described(planPageMenu(items, context())), described(c.shown)) << c.where;
  }
}

TEST(PageMenuPlan, TheSearchItemFollowsCopyAndIsDisabledWhereTheWindowCannotSearch) {
  // With no Copy to follow, the search item goes to the front, ahead of Go Back.
  const auto noCopy = withSelectionSearch({item(WEBKIT_CONTEXT_MENU_ACTION_GO_BACK)}, HasSelection::yes);
  ASSERT_EQ(noCopy.size(), 2u);
  EXPECT_EQ(noCopy.front().action, EngineMenuItem::kSearchSelection);
  EXPECT_EQ(withSelectionSearch({item(WEBKIT_CONTEXT_MENU_ACTION_COPY)}, HasSelection::no).size(), 1u);

  // Where the window cannot search, the item stays in the menu and is merely disabled, so there
  // are still two entries.
  const auto entries = planPageMenu(withSelectionSearch({item(WEBKIT_CONTEXT_MENU_ACTION_COPY)}, HasSelection::yes),
                                    context(/*canSearch=*/false));
  ASSERT_EQ(entries.size(), 2u);
  // The 2 is the numeric value of PageMenuCommand::search, so reordering that enum breaks this
  // text.
  EXPECT_EQ(describe(entries[1]), "velmora 2 forward none \"Search with DuckDuckGo\" key \"\" disabled");
}

TEST(PageMenuPlan, DescribesStockActionsAndSubmenusAsTheCoreKnowsThem) {
  using enum vi::PageMenuKind;
  // The `using enum` above brings in an enumerator named separator that hides the helper function,
  // hence pages::separator(). The two FONT_MENU rows show that the first item decides: with Bold
  // first the kind is fontMenu, with no first item it is unknown.
  const std::pair<EngineMenuItem, vi::PageMenuKind> cases[] = {
      {item(WEBKIT_CONTEXT_MENU_ACTION_CUT), cut},
      {item(WEBKIT_CONTEXT_MENU_ACTION_BOLD), bold},
      {item(WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW), openMediaInNewWindow},
      {item(WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS), unknown},
      {item(WEBKIT_CONTEXT_MENU_ACTION_CUSTOM), unknown},
      {pages::separator(), vi::PageMenuKind::separator},
      // A submenu unknown by itself takes the kind its first item gives it.
      {submenu(WEBKIT_CONTEXT_MENU_ACTION_FONT_MENU, WEBKIT_CONTEXT_MENU_ACTION_BOLD), fontMenu},
      {submenu(WEBKIT_CONTEXT_MENU_ACTION_INPUT_METHODS, WEBKIT_CONTEXT_MENU_ACTION_CUSTOM), unknown},
      {EngineMenuItem{WEBKIT_CONTEXT_MENU_ACTION_FONT_MENU, Shape::submenu, std::nullopt}, unknown},
  };
  for (const auto& [engine, kind] : cases) {
    EXPECT_EQ(describeMenuItem(engine).kind, kind) << engine.action;
  }
  // Media items say which medium they open.
  const auto entries = planPageMenu({item(WEBKIT_CONTEXT_MENU_ACTION_OPEN_AUDIO_IN_NEW_WINDOW),
                                     item(WEBKIT_CONTEXT_MENU_ACTION_DOWNLOAD_AUDIO_TO_DISK)},
                                    context());
  // As with links, the download entry forwards to the item that opens the medium, index 0, not to
  // its own place at 1.
  EXPECT_EQ(described(entries), described({own(vi::PageMenuCommand::openInNewTab, 0, "Open audio in new tab"),
                                           own(vi::PageMenuCommand::download, 0, "Download audio")}));
  // The titles the engine varies are left to the engine.
  EXPECT_EQ(stockActionTitle(WEBKIT_CONTEXT_MENU_ACTION_TOGGLE_MEDIA_CONTROLS), std::nullopt);
  EXPECT_EQ(stockActionTitle(WEBKIT_CONTEXT_MENU_ACTION_SPELLING_GUESS), std::nullopt);
}

}  // namespace
}  // namespace velmora::pages
