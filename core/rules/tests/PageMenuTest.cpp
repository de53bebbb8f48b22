/*
 * Tests how a web view's context menu is turned into the browser's own. Items are first recognised
 * by identifier and tag, their titles are put in sentence case, and the whole list is then rebuilt
 * as entries. An entry is a browser command, an engine item kept by its index, or a separator.
 * Indices refer to positions in the list passed in, not in the result, so they stay valid when
 * items are dropped or added. The helpers `ours`, `theirs` and `line` build the expected entries
 * for comparison.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/rules/page_view/PageMenu.hpp"

namespace page_view = velmora_core::page_view;
namespace vi = velmora_interface;
using K = vi::PageMenuKind;
using C = vi::PageMenuCommand;
using Entry = vi::PageMenuEntry;

// Two lookups are covered. With the forwarding identifier the tag decides; with a WebKit
// identifier the name after the prefix decides and the tag is ignored, as the OpenLink row with
// tag 13 shows.
TEST(PageMenu, KindOfForwardedActionsAndIdentifiers) {
  struct Case {
    std::string identifier;
    std::int64_t tag;
    K kind;
  };
  // Both lookups compare exactly: another letter case, a lost colon or a bare prefix gives
  // unknown. The name table is also narrower than the tag table: tag 13 means cut, yet the
  // identifier ending in Cut is unknown. Tags with no entry, zero and negative numbers fall
  // through to unknown as well.
  const Case cases[] = {
      {"forwardContextMenuAction:", 1, K::openLinkInNewWindow},
      {"forwardContextMenuAction:", 10, K::goForward},
      {"forwardContextMenuAction:", 11, K::unknown},
      {"forwardContextMenuAction:", 12, K::reload},
      {"forwardContextMenuAction:", 13, K::cut},
      {"forwardContextMenuAction:", 33, K::openLink},
      {"forwardContextMenuAction:", 49, K::startSpeaking},
      {"forwardContextMenuAction:", 62, K::correctSpellingAutomatically},
      {"forwardContextMenuAction:", 63, K::unknown},
      {"forwardContextMenuAction:", 96, K::writingTools},
      {"forwardContextMenuAction:", 105, K::summarize},
      {"forwardContextMenuAction:", 106, K::unknown},
      {"forwardContextMenuAction:", 0, K::unknown},
      {"forwardContextMenuAction:", -1, K::unknown},
      {"WKMenuItemIdentifierOpenLink", 0, K::openLink},
      {"WKMenuItemIdentifierOpenLink", 13, K::openLink},
      {"WKMenuItemIdentifierDownloadMedia", 0, K::downloadMedia},
      {"WKMenuItemIdentifierTextReplacement", 0, K::textReplacement},
      {"WKMenuItemIdentifierSpellingMenu", 0, K::spellingMenu},
      {"WKMenuItemIdentifierCut", 0, K::unknown},
      {"WKMenuItemIdentifierStartSpeaking", 0, K::unknown},
      {"WKMenuItemIdentifierFontMenu", 0, K::unknown},
      {"WKMenuItemIdentifierSeparator", 0, K::unknown},
      {"WKMenuItemIdentifierUnknown", 0, K::unknown},
      {"WKMenuItemIdentifieropenLink", 0, K::unknown},
      {"wkmenuitemidentifierOpenLink", 0, K::unknown},
      {"WKMenuItemIdentifier", 0, K::unknown},
      {"forwardContextMenuAction", 1, K::unknown},
      {"", 1, K::unknown},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(page_view::page_menu_kind(c.identifier, c.tag), c.kind) << c.identifier << " " << c.tag;
  }
}

// A submenu is recognised from an item that belongs in it. Tag 49, which is startSpeaking in the
// table above, therefore gives the speech menu.
TEST(PageMenu, SubmenuKinds) {
  const std::string forwarded = "forwardContextMenuAction:";
  EXPECT_EQ(page_view::submenu_kind(forwarded, 49), K::speechMenu);
  EXPECT_EQ(page_view::submenu_kind(forwarded, 62), K::spellingMenu);
  EXPECT_EQ(page_view::submenu_kind("WKMenuItemIdentifierSmartQuotes", 0), K::substitutionsMenu);
  EXPECT_EQ(page_view::submenu_kind(forwarded, 72), K::transformationsMenu);
  EXPECT_EQ(page_view::submenu_kind(forwarded, 47), K::fontMenu);
  EXPECT_EQ(page_view::submenu_kind(forwarded, 53), K::paragraphDirectionMenu);
  EXPECT_EQ(page_view::submenu_kind(forwarded, 61), K::selectionDirectionMenu);
  // The spelling menu's own identifier names a menu, not an item inside one, so it gives no
  // answer. An ordinary link item gives none either.
  EXPECT_EQ(page_view::submenu_kind("WKMenuItemIdentifierSpellingMenu", 0), K::unknown);
  EXPECT_EQ(page_view::submenu_kind(forwarded, 1), K::unknown);
}

TEST(PageMenu, SentenceCaseTitles) {
  struct Case {
    K kind;
    std::string title;
    std::optional<std::string> result;
  };
  // The result is nullopt when nothing needs changing, so a caller can keep the title it has. The
  // first word and quoted text are left alone. A later word stays when it holds several capitals
  // and no small letters, such as PDF or U2F, but a single capital is lowered: "X1" becomes "x1"
  // and "A" becomes "a". Runs of spaces survive, and accented letters follow the same rule.
  // Separators and unknown kinds are not retitled.
  const Case cases[] = {
      {K::openLink, "Open Link in New Window", "Open link in new window"},
      {K::lookUp, "Look Up \u201CBig News\u201D", "Look up \u201CBig News\u201D"},
      {K::copy, "Copy link address", std::nullopt},
      {K::copy, "Copy", std::nullopt},
      {K::copy, "Copy A Link", "Copy a link"},
      {K::downloadImage, "Save As PDF", "Save as PDF"},
      {K::copyLink, "Copy URL Now", "Copy URL now"},
      {K::copyLink, "Copy U2F Key", "Copy U2F key"},
      {K::copyLink, "Copy 3D-TV", std::nullopt},
      {K::copyLink, "Copy X1 Now", "Copy x1 now"},
      {K::copy, "Copy  Two   Spaces", "Copy  two   spaces"},
      {K::copy, "Copy \u00C9COLE \u00C9cole", "Copy \u00C9COLE \u00E9cole"},
      {K::separator, "Open Link", std::nullopt},
      {K::unknown, "Open Link", std::nullopt},
      {K::copy, "", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(page_view::page_menu_title(c.kind, c.title), c.result) << c.title;
}

namespace {

// One argument sets all six flags, so a test can switch the browser's commands on or off together.
// The engine is DuckDuckGo so that the search test can tell it from the Google named in the
// incoming title.
vi::PageMenuContext context(bool enabled = true) {
  return vi::PageMenuContext{vi::SearchEngine::duckDuckGo, enabled, enabled, enabled, enabled, enabled, enabled};
}

// `enabled` comes before `key` here because few entries have a key; the record itself takes them
// the other way round. `forward` is the index of the engine item the command relies on, or nullopt
// when it needs none.
Entry ours(C command, std::optional<std::uint32_t> forward, std::string title, bool enabled = true,
           std::string key = {}) {
  return Entry{Entry::Velmora{command, forward, std::move(title), std::move(key), enabled}};
}
// An engine entry carries just an index and a title, so it has no enabled state to set.
Entry theirs(std::uint32_t index, std::string title) { return Entry{Entry::WebKit{index, std::move(title)}}; }
const Entry line{Entry::Separator{}};

}  // namespace

TEST(PageMenu, LinkImageAndMediaItemsOpenInNewTabs) {
  const std::vector<vi::PageMenuItem> items{
      {K::openLink, "Open Link"},
      {K::openLinkInNewWindow, "Open Link in New Window"},
      {K::downloadLinkedFile, "Download Linked File"},
      {K::separator, ""},
      {K::openImageInNewWindow, "Open Image in New Window"},
      {K::downloadImage, "Download Image"},
      {K::openMediaInNewWindow, "Open Audio in New Window"},
      {K::downloadMedia, "Download AUDIO"},
      {K::openFrameInNewWindow, "Open Frame in New Window"},
  };
  // A download forwards to the matching open-in-new-window item, not to its own: the linked file
  // is at index 2 but carries 1, and the image at 5 carries 4. The media titles keep the word
  // "audio" from the incoming items, in small letters.
  EXPECT_EQ(page_view::page_menu(items, context()),
            (std::vector<Entry>{
                theirs(0, "Open link"), ours(C::openInNewTab, 1, "Open link in new tab"),
                ours(C::download, 1, "Download linked file"), line, ours(C::openInNewTab, 4, "Open image in new tab"),
                ours(C::download, 4, "Download image"), ours(C::openInNewTab, 6, "Open audio in new tab"),
                ours(C::download, 6, "Download audio"), ours(C::openInNewTab, 8, "Open frame in new tab")}));
}

// With no open item to forward to, a download cannot become a browser command. It remains an
// engine entry under its own index, with just its title changed to sentence case.
TEST(PageMenu, DownloadsWithoutTheirOpenItemStayEngineItems) {
  const std::vector<vi::PageMenuItem> items{
      {K::downloadLinkedFile, "Download Linked File"},
      {K::downloadImage, "Download Image"},
      {K::downloadMedia, "Download Video"},
      {K::downloadMedia, "Download Audio"},
  };
  EXPECT_EQ(page_view::page_menu(items, context()),
            (std::vector<Entry>{theirs(0, "Download linked file"), theirs(1, "Download image"),
                                theirs(2, "Download video"), theirs(3, "Download audio")}));
}

TEST(PageMenu, NavigationReloadSaveAndPrint) {
  const std::vector<vi::PageMenuItem> items{{K::goBack, "Back"},
                                            {K::goForward, "Forward"},
                                            {K::reload, "Reload"},
                                            {K::separator, ""},
                                            {K::searchWeb, "Search with Google"},
                                            {K::inspectElement, "Inspect Element"}};
  // Reload brings save and print with it, set off by a separator, and the incoming separator then
  // follows them. The search title is rewritten for the engine in the context. Inspect element
  // keeps index 5 although it is now the ninth entry, and the disabled flags do not reach it.
  EXPECT_EQ(page_view::page_menu(items, context(false)),
            (std::vector<Entry>{
                ours(C::back, std::nullopt, "Back", false), ours(C::forward, std::nullopt, "Forward", false),
                ours(C::reload, std::nullopt, "Reload page", false), line,
                ours(C::save, std::nullopt, "Save page as\u2026", false, "s"),
                ours(C::print, std::nullopt, "Print\u2026", false, "p"), line,
                ours(C::search, std::nullopt, "Search with DuckDuckGo", false), theirs(5, "Inspect element")}));

  // Reload alone still brings save and print; no reload, neither.
  EXPECT_EQ(page_view::page_menu({{K::reload, "Reload"}}, context()),
            (std::vector<Entry>{ours(C::reload, std::nullopt, "Reload page"), line,
                                ours(C::save, std::nullopt, "Save page as\u2026", true, "s"),
                                ours(C::print, std::nullopt, "Print\u2026", true, "p")}));
  // Without a reload item, the list passes through with nothing added.
  EXPECT_EQ(page_view::page_menu({{K::copy, "Copy"}}, context()), (std::vector<Entry>{theirs(0, "Copy")}));
}

TEST(PageMenu, WritingToolsGoAndSeparatorsAreTidied) {
  const std::vector<vi::PageMenuItem> items{
      {K::separator, ""},          {K::copy, "Copy"},   {K::separator, ""},      {K::writingTools, "Writing Tools"},
      {K::proofread, "Proofread"}, {K::separator, ""},  {K::rewrite, "Rewrite"}, {K::summarize, "Summarize"},
      {K::separator, ""},          {K::paste, "Paste"}, {K::separator, ""},      {K::separator, ""},
  };
  // Dropping the writing items leaves the separators at 2, 5 and 8 side by side, so tidying has to
  // come after the removal. They merge into one, and those at the start and end go. The surviving
  // items keep their original indices, 1 and 9.
  EXPECT_EQ(page_view::page_menu(items, context()), (std::vector<Entry>{theirs(1, "Copy"), line, theirs(9, "Paste")}));
  EXPECT_TRUE(page_view::page_menu({}, context()).empty());
  // Once the summarize item is removed, the separator has nothing to divide, so the menu is empty.
  EXPECT_TRUE(page_view::page_menu({{K::separator, ""}, {K::summarize, "Summarize"}}, context()).empty());
}
