/*
 * Checks the arithmetic behind rows that together look like one card: where the centred column
 * lies, which corner radius a shape gives, and which part of the card a single row draws. The
 * tables hold whole expected structs, so a change to one field of the result shows up in each case
 * it touches.
 */
#include <gtest/gtest.h>

#include "shell/kit/CardRow.hpp"
#include "shell/kit/CardSegment.hpp"
#include "shell/kit/ContentColumn.hpp"

namespace velmora::kit {
namespace {

// Margin and width both land on device pixels. At scale 2, 540.7 is 1081.4 pixels, floored to 1081
// or 540.5 points; the 30.25 left on each side becomes 30.
TEST(ContentColumn, IsCentredAndFlooredToDevicePixels) {
  struct Case {
    double width;
    double column;
    double scale;
    ContentColumn expected;
  };
  const Case cases[] = {
      {688, 640, 2, {24, 640}},       // whole points
      {689, 640, 2, {24.5, 640}},     // a half point at scale 2
      {689, 640, 1, {24, 640}},       // ... and none at scale 1
      {601, 540.7, 2, {30, 540.5}},   // the width floored too
      {30, 0, 2, {15, 0}},            // no column: all margin
      {100, 99.9, 3, {0, 299 / 3.0}}  // thirds at scale 3
  };
  for (const Case& c : cases) {
    EXPECT_EQ(centredColumn(c.width, c.column, c.scale), c.expected) << c.width << " at " << c.scale;
  }
}

TEST(CardRow, TheRadiusFollowsTheShape) {
  EXPECT_EQ(cardRadius(Shape::rounded), 14);
  EXPECT_EQ(cardRadius(Shape::flat), 0);
}

// Where the group goes on, the card runs past the row by its radius plus 1, which puts the rounded
// corners outside the row. The middle row, 41 high with radius 14, gets a card from -15 to 56;
// with radius 0 it goes from -1 to 42.
TEST(CardSegment, EachRowDrawsItsPartOfTheGroupsCard) {
  struct Case {
    const char* what;
    CardRow row;
    double bandHeight;
    CardSegment expected;
  };
  // A column from 20, 200 wide; the hairline 1 point in from either side.
  const Case cases[] = {
      {"the only row: the whole card, no hairline",
       {0, 42, 2, 14, true, true},
       40,
       {{20.5, 0.5, 199, 41}, 13.5, {21, 1, 198, 40}, 13, {true, true, true, true}, {21, 41, 198, 1}, true}},
      {"the first of several: rounded top, the card runs on below",
       {0, 42, 2, 14, true, false},
       40,
       {{20.5, 0.5, 199, 56.5}, 13.5, {21, 1, 198, 40}, 13, {true, true, false, false}, {21, 41, 198, 1}, false}},
      {"a middle row: the card runs past both edges",
       {0, 41, 2, 14, false, false},
       40,
       {{20.5, -15, 199, 71}, 13.5, {21, 0, 198, 40}, 13, {false, false, false, false}, {21, 40, 198, 1}, false}},
      {"the last row: rounded bottom, no hairline",
       {0, 41, 2, 14, false, true},
       40,
       {{20.5, -15, 199, 55.5}, 13.5, {21, 0, 198, 40}, 13, {false, false, true, true}, {21, 40, 198, 1}, true}},
      {"flat: square corners, the card just past the row",
       {0, 41, 2, 0, false, false},
       40,
       {{20.5, -1, 199, 43}, 0, {21, 0, 198, 40}, 0, {false, false, false, false}, {21, 40, 198, 1}, false}},
      {"a taller band: the hairline under it",
       {0, 60, 2, 14, true, false},
       58,
       {{20.5, 0.5, 199, 74.5}, 13.5, {21, 1, 198, 58}, 13, {true, true, false, false}, {21, 59, 198, 1}, false}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cardSegment(c.row, {20, 200}, 1, c.bandHeight), c.expected) << c.what;
  }
}

// The insets would make a column of width 0 negative, the hairline by 2 * 17 = 34, so widths stop
// at 0 and the radius shrinks with them.
TEST(CardSegment, ANarrowColumnKeepsEveryWidthAtZeroOrMore) {
  const CardSegment segment = cardSegment({0, 41, 2, 14, true, true}, {24, 0}, 17);
  EXPECT_EQ(segment.card.width, 0);
  EXPECT_EQ(segment.cardRadius, 0);
  EXPECT_EQ(segment.fill.width, 0);
  EXPECT_EQ(segment.separator.width, 0);
}

}  // namespace
}  // namespace velmora::kit
