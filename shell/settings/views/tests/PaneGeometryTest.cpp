/*
 * Pins down the sums behind cards, panes and the window with tables of cases, and checks that the
 * width constants agree with one another.
 */
#include <gtest/gtest.h>

#include <vector>

#include "shell/settings/views/PaneGeometry.hpp"

namespace velmora::settings {
namespace {

TEST(PaneGeometryTest, CardsHoldTheirRowsWithARuleBetweenTwo) {
  struct Case {
    std::vector<double> rows;
    double expected;
  };
  // A card adds 2 to its rows and 1 for each rule between two: 66 + 84 + 66 + 66 = 282, three
  // rules and 2 make 287.
  const Case cases[] = {
      {{}, 2},
      {{66}, 68},
      {{66, 66}, 135},
      {{66, 84, 66, 66}, 287},
  };
  for (const Case& c : cases) EXPECT_EQ(cardHeight(c.rows), c.expected) << c.rows.size() << " rows";
}

TEST(PaneGeometryTest, PanesAreTheirGroupsWithMarginsAndSpacing) {
  struct Case {
    std::vector<double> groups;
    double expected;
  };
  // Spacing of 24 falls only between groups, so three groups have two: 60 + 48 on top of the
  // margins' 72.
  const Case cases[] = {
      // An empty pane is its margins alone.
      {{}, 72},
      {{groupHeight(135)}, 72 + 14 + 8 + 135},
      {{100, 200}, 72 + 100 + 24 + 200},
      {{10, 20, 30}, 72 + 60 + 48},
  };
  for (const Case& c : cases) EXPECT_EQ(paneHeight(c.groups), c.expected) << c.groups.size() << " groups";
  // The two columns of the Shortcuts pane come to the width of the other panes' cards.
  EXPECT_EQ(pane::columnWidth * 2 + pane::columnSpacing, pane::cardWidth);
  EXPECT_EQ(pane::width - 2 * pane::sideMargin, pane::cardWidth);
  EXPECT_EQ(pane::cardWidth - 2 * 17, pane::rowWidth);
}

TEST(PaneGeometryTest, TheWindowIsAlways720WideAndAsHighAsThePane) {
  struct Case {
    double pane;
    ContentSize expected;
  };
  // A fraction rounds up so the pane isn't cut, and a zero or negative height becomes 1.
  const Case cases[] = {
      {321, {720, 321}},
      {321.25, {720, 322}},
      {0, {720, 1}},
      {-5, {720, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(fittedContent(c.pane), c.expected) << c.pane;
}

}  // namespace
}  // namespace velmora::settings
