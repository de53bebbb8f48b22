/*
 * Checks the small steps between typed text and rows by their inputs and results alone:
 * classifying and trimming text, matching action titles, shortening addresses, building rows and
 * finding symbols. No bar, window or main loop takes part. The string tables pair an input with
 * its expected output and print the input when a case fails.
 */
#include <gtest/gtest.h>

#include "shell/commandbar/GroupBuilding.hpp"
#include "shell/commandbar/MatchingActions.hpp"
#include "shell/commandbar/Row.hpp"
#include "shell/commandbar/Symbol.hpp"
#include "shell/commandbar/TrimmedText.hpp"
#include "shell/commandbar/TypedText.hpp"
#include "shell/storage/ShortAddress.hpp"

namespace velmora::commandbar {
namespace {

namespace vi = velmora_interface;
using browser::TabTile;

TEST(TypedText, ClassifiesThroughTheCoreWithTheChosenEngine) {
  EXPECT_TRUE(TypedText::classify(" \n\t ", vi::SearchEngine::google).isEmpty());
  EXPECT_TRUE(TypedText::classify("", vi::SearchEngine::bing).isEmpty());
  EXPECT_EQ(TypedText::classify("  https://example.com/a ", vi::SearchEngine::google),
            TypedText{TypedText::Address{"https://example.com/a"}});
  // The space between the words makes this a search. The engine decides the address around the
  // words, and the space is sent as a plus sign.
  EXPECT_EQ(TypedText::classify("red fox", vi::SearchEngine::google),
            TypedText{TypedText::Search{"https://www.google.com/search?q=red+fox"}});
  EXPECT_EQ(TypedText::classify("red fox", vi::SearchEngine::duckDuckGo),
            TypedText{TypedText::Search{"https://duckduckgo.com/?q=red+fox"}});
}

TEST(MatchingActions, TitlesThatBeginWithTheQueryComeFirst) {
  const std::vector<std::string> names = {"Reopen closed tab", "Copy address", "Rest this tab", "Reload page"};
  // The result holds indexes into names. Three titles begin with "re" and keep their order; Copy
  // address has no such word.
  EXPECT_EQ(matchingActions("re", names), (std::vector<std::size_t>{0, 2, 3}));
  // No title begins with "tab", so the two that hold it further in are listed in their own order.
  EXPECT_EQ(matchingActions("tab", names), (std::vector<std::size_t>{0, 2}));
  // A blank query matches nothing rather than everything.
  EXPECT_TRUE(matchingActions("   ", names).empty());
}

TEST(TrimmedText, DropsWhiteSpaceAndLineBreaksAtBothEnds) {
  // No-break space, em space, line separator and next line are trimmed like plain spaces, while
  // the two spaces between words stay. A lone \xff is not valid UTF-8 and has to come through
  // unchanged.
  const std::pair<std::string, std::string> cases[] = {
      {"  words  ", "words"},
      {"\n\tred fox\r\n", "red fox"},
      {"\u00a0\u2003inner  space\u2028", "inner  space"},
      {"\u0085x\u0085", "x"},
      {"   ", ""},
      {" bad\xff ", "bad\xff"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(trimmedText(in), out) << in;
}

TEST(ShortAddress, DropsTheSchemeAndAnOnlyFinalSlash) {
  // A slash goes only when it is the whole path: example.com/ loses it, example.com/docs/ keeps
  // it. The file scheme goes with its two slashes, while about: and velmora:, which have none,
  // stay.
  const std::pair<std::string, std::string> cases[] = {
      {"https://example.com/", "example.com"},
      {"https://example.com", "example.com"},
      {"https://example.com/docs/", "example.com/docs/"},
      {"https://example.com/a/b", "example.com/a/b"},
      {"file:///home/me/a.html", "/home/me/a.html"},
      {"about:blank/", "about:blank"},
      {"velmora:welcome", "velmora:welcome"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(shortAddress(in), out) << in;
}

TEST(Rows, TitlesAndSpokenLabels) {
  const ActionRow copy{Action::copyAddress, "Copy address", ActionRow::Keys{"Ctrl+Shift+C"},
                       "Copy address, Control Shift C"};
  // The label adds what the title leaves out, such as a state or the other window. An empty state
  // is not the same as none and still leaves its comma, as in "Mail, ". A history row titled with
  // its own short address speaks it once.
  const struct {
    Row row;
    std::string title;
    std::string label;
  } cases[] = {
      {Row{TabRow{1, "Docs", browser::TabTile::letter("D"), false, std::nullopt, false}}, "Docs", "Docs"},
      {Row{TabRow{2, "Docs", browser::TabTile::letter("D"), true, "resting", true}}, "Docs",
       "Docs, resting, other window"},
      {Row{TabRow{3, "Mail", browser::TabTile::letter("M"), false, "", false}}, "Mail", "Mail, "},
      {Row{copy}, "Copy address", "Copy address, Control Shift C"},
      {Row{HistoryRow{"https://a.example/", "a.example", "a.example", browser::TabTile::letter("A")}}, "a.example",
       "a.example"},
      {Row{HistoryRow{"https://a.example/x", "News", "a.example/x", browser::TabTile::letter("N")}}, "News",
       "News, a.example/x"},
      {Row{OpenRow{"https://example.com/", "example.com"}}, "Open example.com", "Open example.com"},
      {Row{SearchRow{"https://www.google.com/search?q=red+fox", "red fox"}}, "Search the web for \u201cred fox\u201d",
       "Search the web for red fox"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.row.title(), c.title);
    EXPECT_EQ(c.row.label(), c.label);
  }
  // There is no offer to count here, so the name has N where the row's title has a number.
  EXPECT_EQ(actionName(Action::restOffered), "Rest N tabs");
  const Row open{OpenRow{"https://x/", "x"}};
  const Row search{SearchRow{"https://y/", "y"}};
  const Row tab{TabRow{4, "T"}};
  // Opening and searching share one identity, so the web row stays the same row when typed text
  // turns from one into the other.
  EXPECT_EQ(open.id(), search.id());
  EXPECT_NE(Row{copy}.id(), tab.id());
}

TEST(Symbols, ByName) {
  EXPECT_EQ(symbolNamed("magnifyingglass"), Symbol::magnifyingGlass);
  EXPECT_EQ(symbolNamed("chevron.right"), Symbol::chevron);
  EXPECT_EQ(symbolNamed("lock"), Symbol::lock);
  EXPECT_EQ(symbolNamed("globe"), Symbol::globe);
  EXPECT_EQ(symbolNamed("xmark"), std::nullopt);
}

TEST(GroupBuilding, PagesAndTabsAsRows) {
  EXPECT_EQ(
      historyRowOf(storage::CommandBarPage{"https://www.example.com/", ""}),
      (HistoryRow{"https://www.example.com/", "www.example.com", "www.example.com", browser::TabTile::letter("W")}));
  // The ü takes two bytes in UTF-8, so the letter must be cut and upper-cased as a character, not
  // as a byte.
  EXPECT_EQ(historyRowOf(storage::CommandBarPage{"https://example.com/a", "ünter"}),
            (HistoryRow{"https://example.com/a", "ünter", "example.com/a", browser::TabTile::letter("Ü")}));

  // One tab is changed step by step and keeps what was set before, which shows the precedence:
  // resting or waking wins over loading, and loading over the memory figure.
  TabFacts tab;
  tab.searchable.id = 7;
  tab.searchable.title = "mail";
  tab.searchable.hasPage = true;
  tab.memoryFigure = "120 MB";
  EXPECT_EQ(candidateOf(tab, false).word, "120 MB");
  EXPECT_EQ(candidateOf(tab, false).tile, browser::TabTile::letter("M"));
  tab.isLoading = true;
  EXPECT_EQ(candidateOf(tab, true).word, "loading");
  EXPECT_TRUE(candidateOf(tab, true).isOtherWindow);
  tab.searchable.rest = vi::TabRest::resting;
  EXPECT_EQ(candidateOf(tab, false).word, "resting");
  tab.searchable.rest = vi::TabRest::waking;
  EXPECT_EQ(candidateOf(tab, false).word, "waking");
  tab.isInternal = true;
  tab.searchable.title.clear();
  // The title is empty here and below, so isInternal alone decides between the mark and an empty
  // letter.
  EXPECT_TRUE(candidateOf(tab, false).tile.isMark());
  tab.isInternal = false;
  EXPECT_EQ(candidateOf(tab, false).tile, browser::TabTile::letter(""));
  tab.searchable.rest = vi::TabRest::awake;
  tab.isLoading = false;
  tab.memoryFigure.reset();
  // Awake, not loading and without a figure, the tab has no word at all.
  EXPECT_EQ(candidateOf(tab, false).word, std::nullopt);
}

}  // namespace
}  // namespace velmora::commandbar
