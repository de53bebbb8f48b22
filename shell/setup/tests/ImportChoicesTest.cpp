/*
 * Checks the texts and rows that the import card derives from a setup state, a browser and the
 * ticked rows. The functions are called directly with hand-built states, so neither a store nor a
 * window takes part. Most cases start from the twoSpaces fixture, which holds three favourites and
 * two Spaces, and vary it where a singular, an empty list or another source changes the wording.
 */
#include <gtest/gtest.h>

#include "shell/setup/ImportChoices.hpp"
#include "shell/setup/tests/SetupFakes.hpp"

namespace velmora::setup {
namespace {

using fakes::twoSpaces;
namespace vi = velmora_interface;

// Row indexes count from zero, so with two Spaces 2 lies just past the end and -1 before the
// start. Both must give empty text instead of reaching outside the list.
TEST(ImportChoices, RowsFavouritesFirstThenEachNest) {
  const State list = state::List{twoSpaces(), Source::arc};
  EXPECT_EQ(importRows(list), (std::vector<Row>{Row::favorites(), Row::nest(0), Row::nest(1)}));
  EXPECT_EQ(rowTitle(list, Row::favorites()), "Favorites");
  EXPECT_EQ(rowTitle(list, Row::nest(1)), "Play");
  EXPECT_EQ(rowTitle(list, Row::nest(2)), "");
  EXPECT_EQ(rowDetail(list, Browser::arc, Row::favorites()), "3 tabs, become pinned tabs");
  EXPECT_EQ(rowDetail(list, Browser::arc, Row::nest(0)), "1 folder \u00b7 2 pinned tabs");
  EXPECT_EQ(rowDetail(list, Browser::arc, Row::nest(1)), "1 pinned tab");
  EXPECT_EQ(rowDetail(list, Browser::arc, Row::nest(-1)), "");

  auto noFavourites = twoSpaces();
  noFavourites.favorites.clear();
  EXPECT_EQ(importRows(state::List{noFavourites, Source::arc}), (std::vector<Row>{Row::nest(0), Row::nest(1)}));
  auto one = twoSpaces();
  // Cutting three favourites to one switches both the noun and the verb to the singular.
  one.favorites.resize(1);
  // The entries and the tab count are separate fields, so both are cleared to keep the fixture
  // consistent.
  one.nests[1].entries.clear();
  one.nests[1].tabs = 0;
  EXPECT_EQ(rowDetail(state::List{one, Source::arc}, Browser::arc, Row::favorites()), "1 tab, becomes a pinned tab");
  EXPECT_EQ(rowDetail(state::List{one, Source::arc}, Browser::arc, Row::nest(1)), "No pinned tabs");

  // A state that carries no list yields no rows and no titles.
  EXPECT_TRUE(importRows(state::Done{}).empty());
  EXPECT_EQ(rowTitle(state::Done{}, Row::favorites()), "");
}

// Favourites don't add to the number: with them and two Spaces ticked the button says 2, and it
// names them only when they are ticked alone. For Safari a single ticked Nest reads as
// "Favorites", while two fall back to the plain count of Nests.
TEST(ImportChoices, ImportButtonTitles) {
  struct Case {
    Browser browser;
    std::set<Row> ticked;
    std::string title;
  };
  const std::vector<Case> cases = {
      {Browser::arc, {Row::favorites(), Row::nest(0), Row::nest(1)}, "Import 2 Arc Spaces"},
      {Browser::arc, {Row::favorites(), Row::nest(1)}, "Import 1 Arc Space"},
      {Browser::arc, {Row::favorites()}, "Import Favorites"},
      {Browser::arc, {}, "Import"},
      {Browser::chrome, {Row::nest(0)}, "Import 1 Chrome profile"},
      {Browser::safari, {Row::nest(0)}, "Import Favorites"},
      {Browser::safari, {Row::nest(0), Row::nest(1)}, "Import 2 Nests"},
  };
  for (const auto& c : cases) EXPECT_EQ(importButtonTitle(c.ticked, c.browser), c.title);
}

TEST(ImportChoices, LinesPerSource) {
  // The second fixture has a favourite but no Nest, which shows that the line counts Nests alone
  // and says "no Arc Spaces".
  vi::SidebarImport one;
  one.nests.push_back(fakes::importNest("Home", {}));
  vi::SidebarImport none;
  none.favorites.push_back(fakes::tab("F", "https://f.example/"));
  struct Case {
    State state;
    Browser browser;
    std::string line;
  };
  // Source::file gives the Arc wording even when the browser passed is Chrome. It also keeps "Pick
  // the ones" for a single Space, whereas a single Chrome profile gets "Bring it across".
  const std::vector<Case> cases = {
      {state::List{one, Source::file}, Browser::chrome,
       "This file holds 1 Arc Space. Pick the ones to bring across as Nests."},
      {state::List{none, Source::file}, Browser::arc,
       "This file holds no Arc Spaces. Pick the ones to bring across as Nests."},
      {state::List{twoSpaces(), Source::file}, Browser::arc,
       "This file holds 2 Arc Spaces. Pick the ones to bring across as Nests."},
      {state::List{one, Source::safari}, Browser::safari,
       "This file holds Safari's Favorites. Bring them across as a Nest."},
      {state::List{one, Source::chrome}, Browser::chrome,
       "Velmora found 1 Chrome profile on this computer. Bring it across as a Nest."},
      {state::List{twoSpaces(), Source::arc}, Browser::arc,
       "Velmora found 2 Arc Spaces on this computer. Pick the ones to bring across as Nests."},
      {state::MakeDefault{}, Browser::arc, "Links you open from your mail, chat and other apps will open in Velmora."},
      {state::Budget{}, Browser::safari,
       "Velmora shows its memory against this figure and tells you when it gets close. You can change it any time in "
       "Settings."},
      {state::NothingFound{}, Browser::arc, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(cardLine(c.state, c.browser), c.line);
}

// The figures are given as Nests, folders, pinned favourites and tabs, so {2, 1, 4, 9} fills Arc's
// four rows in that order. The Chrome case expects no row for favourites, yet its folder row stays
// at "0".
TEST(ImportChoices, DoneFiguresAndNotes) {
  using Rows = std::vector<FigureRow>;
  EXPECT_EQ(doneFigures(state::Done{Figures{2, 0, 0, 9}}, Browser::chrome),
            (Rows{{"Nests", "2"}, {"Folders", "0"}, {"Tabs in Nests, from Chrome's bookmarks bar", "9"}}));
  EXPECT_EQ(doneFigures(state::Done{Figures{2, 1, 4, 9}}, Browser::arc),
            (Rows{{"Nests", "2"},
                  {"Folders", "1"},
                  {"Pinned tabs, from Favorites", "4"},
                  {"Tabs in Nests, from Arc's pinned tabs", "9"}}));
  EXPECT_TRUE(doneFigures(state::List{}, Browser::arc).empty());
  EXPECT_EQ(doneNotes(Browser::chrome),
            std::vector<std::string>{"Every imported tab is resting. It wakes when you open it."});
  EXPECT_EQ(doneNotes(Browser::safari),
            (std::vector<std::string>{"Every imported tab is resting. It wakes when you open it.",
                                      "Safari's file isn't encrypted. Delete it once you're done with it."}));
}

}  // namespace
}  // namespace velmora::setup
