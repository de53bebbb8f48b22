/*
 * Pins the command bar's layout arithmetic to exact numbers without a window, going from one label
 * to a row, then to the list and the panel's height. The expected rectangles add 2 points on
 * either side of a label's measured width. In the row cases the title's text starts at 36, and the
 * right edge lies 8 points inside the bounds.
 */
#include <gtest/gtest.h>

#include "shell/commandbar/views/PanelGeometry.hpp"

namespace velmora::commandbar {
namespace {

using kit::Rect;

TEST(PlaceLabel, CentresOnTheDevicePixelGrid) {
  // A 17-point label in a 32-point row starts at (32 − 17) / 2 = 7.5, a whole device pixel at
  // scale 2 but not at scale 1, where it moves to 8. A height of 17.2 first grows to 18, which
  // gives 7.
  EXPECT_EQ(placeLabel(36, 100, 17, 32, 2), (Rect{34, 7.5, 104, 17}));
  EXPECT_EQ(placeLabel(36, 100, 17, 32, 1), (Rect{34, 8, 104, 17}));
  EXPECT_EQ(placeLabel(10, 40, 17.2, 32, 2), (Rect{8, 7, 44, 18}));
}

RowLabel label(double width, bool shown = true) { return {shown, width, 18}; }

TEST(RowLayout, TheReturnHintKeysAndWordStandAtTheRightEnd) {
  RowLayoutInput in{{600, 32}, 2, label(200), label(0, false), label(40), label(0, false), label(0, false), label(12)};
  const RowLayout out = rowLayout(in);
  EXPECT_EQ(out.leading, (Rect{8, 6, 20, 20}));
  EXPECT_EQ(out.returnHint, (Rect{578, 7, 16, 18}));  // right = 592, text from 580
  EXPECT_EQ(out.word, (Rect{530, 7, 44, 18}));        // right = 572, text from 532
  EXPECT_EQ(out.title, (Rect{34, 7, 204, 18}));
  EXPECT_FALSE(out.keys || out.address || out.suffix);
}

TEST(RowLayout, TheAddressTakesAtMostFortyPercentAndNoneWithoutRoom) {
  RowLayoutInput in{{600, 32}, 2, label(900), {}, {}, {}, label(500), {}};
  RowLayout out = rowLayout(in);
  // right = 592, left = 36: the address gets 0.4 × 556.
  EXPECT_DOUBLE_EQ(out.address->width, 556 * 0.4 + 4);
  EXPECT_DOUBLE_EQ(out.title.width, 592 - 556 * 0.4 - 8 - 36 + 4);
  // At width 40 the right edge, 32, lies left of the text's start at 36, so both text widths clamp
  // to 0 and just the 4 points of margin remain.
  in.bounds.width = 40;
  out = rowLayout(in);
  EXPECT_DOUBLE_EQ(out.address->width, 4);
  EXPECT_DOUBLE_EQ(out.title.width, 4);
}

TEST(RowLayout, TheSuffixKeepsItsWidthAndTheTitleIsShortenedFirst) {
  RowLayoutInput in{{400, 32}, 2, label(500), label(100), {}, {}, {}, label(12)};
  in.spaceWidth = 4;
  const RowLayout out = rowLayout(in);
  // right = 392 − 20 = 372, avail = 336: the suffix keeps 100, the title gets 232.
  EXPECT_EQ(out.suffix, (Rect{36 + 232 + 4 - 2, 7, 104, 18}));
  EXPECT_EQ(out.title, (Rect{34, 7, 236, 18}));
}

TEST(ListGeometry, HeightsMatchTheLayout) {
  const struct {
    std::vector<ListGroup> groups;
    bool nothingFound;
    int lines;
    double height;
  } cases[] = {
      {{}, false, 1, 0},
      {{{1, false}}, false, 1, 36},
      {{{3, true}, {1, true}}, false, 1, 3 * 32 + 2 * 2 + 32 + 32 + 32},
      {{{1, false}}, true, 3, 3 * 18 + 90 + 36},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(listHeight(c.groups, c.nothingFound, c.lines), c.height);
    const auto layout = listLayout(622, 2, c.groups, c.nothingFound, c.lines, {{40, 14}, {50, 14}});
    // With no groups, only listHeight() is held to 0; the layout's own height is not compared.
    if (!c.groups.empty()) {
      EXPECT_DOUBLE_EQ(layout.height, c.height);
    }
  }
  EXPECT_DOUBLE_EQ(panelHeight(false, 0), 89);
  EXPECT_DOUBLE_EQ(panelHeight(true, 36), 130);
}

TEST(ListGeometry, HeadersRowsAndTheEmptyState) {
  // The empty state takes 90 + 18 = 108. The first group's rows start at 140 and 174, 2 points
  // apart, and end at 206; the next group has no header, so its row starts 4 points lower, at 210.
  const auto layout = listLayout(622, 2, {{2, true}, {1, false}}, true, 1, {{60, 14}});
  EXPECT_EQ(layout.emptyMark, (Rect{291, 28, 40, 30}));
  EXPECT_EQ(layout.emptyLabel, (Rect{14, 70, 594, 18}));
  ASSERT_EQ(layout.headers.size(), 1u);
  EXPECT_EQ(layout.headers[0], (Rect{6, 108 + 4 + 4 + 4, 64, 14}));
  ASSERT_EQ(layout.rows.size(), 3u);
  EXPECT_EQ(layout.rows[0], (Rect{0, 140, 622, 32}));
  EXPECT_EQ(layout.rows[1], (Rect{0, 174, 622, 32}));
  EXPECT_EQ(layout.rows[2], (Rect{0, 210, 622, 32}));
  // A line is 18 points high: 54 gives 3, 20 still gives 1, and 0 is raised to 1.
  EXPECT_EQ(emptyLinesFor(54), 3);
  EXPECT_EQ(emptyLinesFor(0), 1);
  EXPECT_EQ(emptyLinesFor(20), 1);
}

}  // namespace
}  // namespace velmora::commandbar
