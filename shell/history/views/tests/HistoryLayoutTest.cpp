/*
 * Checks the history page's geometry against figures worked out by hand, with no display needed.
 * Column, row and page functions are called directly with plain numbers, and most expected frames
 * sit in tables whose entries name the situation they stand for. The cases lean on the limits:
 * capped and floored widths, rows at either end of a card, and spaces too small for their content.
 */
#include <gtest/gtest.h>

#include "shell/history/views/HistoryLayout.hpp"

namespace velmora::history {
namespace {

// Allows for rounding in the last digits, as widths such as 23.6 have no exact binary form; the
// text tells which rectangle or case failed.
void expectRect(const kit::Rect& actual, const kit::Rect& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-9) << what;
  EXPECT_NEAR(actual.width, expected.width, 1e-9) << what;
  EXPECT_NEAR(actual.height, expected.height, 1e-9) << what;
}

TEST(HistoryLayoutTest, ColumnIsCentredWithSidesFromTheWidth) {
  struct Case {
    double width;
    double scale;
    kit::ContentColumn column;
  };
  // At 601 points a side is 5 %, 30.05, and the rest is 540.9; floored to the device's pixels that
  // is 30 and 540.5 at scale 2, 30 and 540 at scale 1. At 2000 the sides stop at 64, the width at
  // 640, and centring gives (2000 - 640) / 2 = 680.
  const Case cases[] = {
      {300, 2, {20, 260}},    // up to 400 points: 20 each side
      {800, 2, {80, 640}},    // never wider than 640, centred
      {2000, 2, {680, 640}},  // sides of at most 64, then centred
      {601, 2, {30, 540.5}},  // 5 % sides, floored to half points
      {601, 1, {30, 540}},    // ... and to whole points at scale 1
      {30, 2, {15, 0}},       // too narrow for any column
  };
  for (const auto& each : cases) {
    EXPECT_EQ(historyColumn(each.width, each.scale), each.column) << each.width << " at " << each.scale;
  }
}

TEST(HistoryLayoutTest, RowHeightsHoldTheLinesAndTheCards) {
  EXPECT_EQ(dayRowHeight(true), 38);
  EXPECT_EQ(dayRowHeight(false), 46);
  EXPECT_EQ(entryRowHeight(true), 42);
  EXPECT_EQ(entryRowHeight(false), 41);
  // The heading's line sits 8 points above the row's bottom in both kinds of day row.
  expectRect(dayLabelFrame(800, 2, true, 14), {78, 16, 644, 14}, "first day");
  // A label of another height is centred on the 14-point line: the line starts at 46 - 8 - 14 =
  // 24, and a 15-point label half a point higher, at 23.5.
  expectRect(dayLabelFrame(800, 2, false, 15), {78, 23.5, 644, 15}, "later day");
}

TEST(HistoryLayoutTest, EntryRowsDrawTheirSliceOfTheDaysCard) {
  struct Case {
    const char* what;
    EntryRowInput input;
    EntryRowFrames frames;
  };
  // Text frames are 4 wider than the text, so a time of 60 gets 64. In the first case the time
  // starts at 95, the tile 10 after its end at 169, the title 10 after the tile at 199, and the
  // host ends at 705, 14 inside the fill. Cards run on past a row that is not their end: 0.5 +
  // 56.5 is 57 in a row of 42, so the rounding falls outside.
  const Case cases[] = {
      {"first of a longer day, rounded",
       {800, 42, 2, 14, true, false, 60, 18, 200, 18, 100, 18},
       {{{80.5, 0.5, 639, 56.5}, 13.5, {81, 1, 638, 40}, 13, {true, true, false, false}, {81, 41, 638, 1}, false},
        {95, 12, 64, 18},
        {169, 11, 20, 20},
        {199, 12, 204, 18},
        {601, 12, 104, 18},
        false}},
      {"last of its day, flat, without host",
       {800, 41, 2, 0, false, true, 60, 18, 200, 18, 0, 18},
       {{{80.5, -1, 639, 41.5}, 0, {81, 0, 638, 40}, 0, {false, false, true, true}, {81, 40, 638, 1}, true},
        {95, 11, 64, 18},
        {169, 10, 20, 20},
        {199, 11, 204, 18},
        {701, 11, 4, 18},
        true}},
      {"a day's only visit: four rounded corners, no separator",
       {800, 42, 2, 14, true, true, 60, 18, 200, 18, 100, 18},
       {{{80.5, 0.5, 639, 41}, 13.5, {81, 1, 638, 40}, 13, {true, true, true, true}, {81, 41, 638, 1}, true},
        {95, 12, 64, 18},
        {169, 11, 20, 20},
        {199, 12, 204, 18},
        {601, 12, 104, 18},
        false}},
      {"a host wider than 40 % is cut there",
       {300, 41, 2, 14, false, false, 60, 18, 200, 18, 150, 18},
       {{{20.5, -15, 259, 71}, 13.5, {21, 0, 258, 40}, 13, {false, false, false, false}, {21, 40, 258, 1}, false},
        {35, 11, 64, 18},
        {109, 10, 20, 20},
        {139, 11, 23.6, 18},
        {170.5, 11, 94.4, 18},
        false}},
      {"too narrow for any content",
       {30, 41, 2, 14, false, false, 60, 18, 200, 18, 150, 18},
       {{{15.5, -15, 0, 71}, 0, {16, 0, 0, 40}, 13, {false, false, false, false}, {16, 40, 0, 1}, false},
        {30, 11, 64, 18},
        {104, 10, 20, 20},
        {134, 11, 4, 18},
        {-4, 11, 4, 18},
        true}},
  };
  for (const auto& each : cases) {
    const auto frames = entryRowLayout(each.input);
    // Compared part by part instead of with ==, which would demand exact doubles and not say which
    // part differs.
    expectRect(frames.card, each.frames.card, each.what);
    EXPECT_NEAR(frames.cardRadius, each.frames.cardRadius, 1e-9) << each.what;
    expectRect(frames.fill, each.frames.fill, each.what);
    EXPECT_EQ(frames.fillRadius, each.frames.fillRadius) << each.what;
    EXPECT_EQ(frames.fillCorners, each.frames.fillCorners) << each.what;
    expectRect(frames.separator, each.frames.separator, each.what);
    EXPECT_EQ(frames.separatorHidden, each.frames.separatorHidden) << each.what;
    expectRect(frames.time, each.frames.time, each.what);
    expectRect(frames.tile, each.frames.tile, each.what);
    expectRect(frames.title, each.frames.title, each.what);
    expectRect(frames.host, each.frames.host, each.what);
    EXPECT_EQ(frames.hostHidden, each.frames.hostHidden) << each.what;
  }
}

TEST(HistoryLayoutTest, PagePlacesItsPartsOnTheColumn) {
  HistoryPageInput input{800, 600, 2, {120, 28}, 20, 18};
  const auto frames = historyPageLayout(input);
  // The button ends with the column at 720. The title is centred on it, 48 + (28 - 20) / 2 = 52,
  // and its frame stops at 586, 14 short of the button.
  expectRect(frames.clearButton, {600, 48, 120, 28}, "clear button");
  expectRect(frames.title, {78, 52, 508, 20}, "title");
  expectRect(frames.box, {80, 92, 640, 32}, "box");
  // The table starts at 132 and the message line at 148, over the top of the empty table.
  expectRect(frames.table, {0, 132, 800, 468}, "table");
  expectRect(frames.line, {78, 148, 644, 18}, "line");
  // A window shorter than the header leaves the table no height.
  input.height = 100;
  // The table would start at 132, below the page's end at 100; its height stops at 0 instead of
  // becoming -32.
  EXPECT_EQ(historyPageLayout(input).table.height, 0);
}

}  // namespace
}  // namespace velmora::history
