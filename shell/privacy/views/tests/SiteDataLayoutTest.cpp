/*
 * Pins the geometry of the site data sheet to exact numbers: row heights, label frames, the card
 * that a group's rows share, the texts beside a row's button, and the whole sheet. The layout
 * functions take plain figures and return frames, so no display is needed. Most cases use width
 * 600 and scale 2, and a changed constant shows up as a shifted rectangle.
 */
#include <gtest/gtest.h>

#include "shell/privacy/views/SiteDataLayout.hpp"

namespace velmora::privacy {
namespace {

// A first heading is 8 points shorter than a later one, while a first site row is 1 point taller
// than the others, for the card's top line.
TEST(SiteDataLayoutTest, RowHeightsByKindAndPlace) {
  EXPECT_EQ(siteDataHeadingHeight(true), 38);
  EXPECT_EQ(siteDataHeadingHeight(false), 46);
  EXPECT_EQ(siteDataSiteHeight(true), 42);
  EXPECT_EQ(siteDataSiteHeight(false), 41);
  EXPECT_EQ(kSiteDataNoteHeight, 26);
}

TEST(SiteDataLayoutTest, HeadingAndNoteLabels) {
  // The first heading's line sits 16 points down, later ones 24: only `isFirst` moves it, by 8.
  EXPECT_EQ(siteDataHeadingLabelFrame(600, 2, true, 14), (kit::Rect{22, 16, 556, 14}));
  EXPECT_EQ(siteDataHeadingLabelFrame(600, 2, false, 14), (kit::Rect{22, 24, 556, 14}));
  // The label stays centred on y 23: one point more in height moves its top up by half a point.
  EXPECT_EQ(siteDataHeadingLabelFrame(600, 2, true, 15), (kit::Rect{22, 15.5, 556, 15}));
  // The side margins of 22 would leave 20 − 44 = −24, so the width stops at 4.
  EXPECT_EQ(siteDataHeadingLabelFrame(20, 2, true, 14), (kit::Rect{22, 16, 4, 14}));
  // Centred on y 17: 8.5 + 17 / 2.
  EXPECT_EQ(siteDataNoteLabelFrame(600, 2, 17), (kit::Rect{22, 8.5, 556, 17}));
}

// On a side where the row joins another, the card runs 15 points past the row's edge: a middle
// row's goes from −15 to 41 + 15 = 56. With a radius of 13.5 the rounded corners then lie wholly
// outside the row. The fill stays inside the row and rounds only the corners at the group's ends.
TEST(SiteDataLayoutTest, SiteRowsJoinIntoOneCardPerGroup) {
  struct Case {
    const char* name;
    bool isFirst;
    bool isLast;
    double radius;
    double height;
    kit::Rect card;
    double cardRadius;
    kit::Rect fill;
    kit::painting::Corners corners;
    bool separatorHidden;
    kit::Rect separator;
  };
  const Case cases[] = {
      {"only",
       true,
       true,
       14,
       42,
       {24.5, 0.5, 551, 41},
       13.5,
       {25, 1, 550, 40},
       {true, true, true, true},
       true,
       {41, 41, 518, 1}},
      {"first",
       true,
       false,
       14,
       42,
       {24.5, 0.5, 551, 56.5},
       13.5,
       {25, 1, 550, 40},
       {true, true, false, false},
       false,
       {41, 41, 518, 1}},
      {"middle",
       false,
       false,
       14,
       41,
       {24.5, -15, 551, 71},
       13.5,
       {25, 0, 550, 40},
       {false, false, false, false},
       false,
       {41, 40, 518, 1}},
      {"last",
       false,
       true,
       14,
       41,
       {24.5, -15, 551, 55.5},
       13.5,
       {25, 0, 550, 40},
       {false, false, true, true},
       true,
       {41, 40, 518, 1}},
      {"flat",
       true,
       true,
       0,
       42,
       {24.5, 0.5, 551, 41},
       0,
       {25, 1, 550, 40},
       {true, true, true, true},
       true,
       {41, 41, 518, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto frames =
        siteDataSiteRowLayout({600, c.height, 2, c.radius, c.isFirst, c.isLast, {70, 28}, 100, 18, 120, 18});
    EXPECT_EQ(frames.card, c.card);
    EXPECT_EQ(frames.cardRadius, c.cardRadius);
    EXPECT_EQ(frames.fill, c.fill);
    // The fill lies half a point inside the card's 13.5 radius, which gives 13; a flat card keeps
    // 0 rather than going negative.
    EXPECT_EQ(frames.fillRadius, c.radius == 0 ? 0 : 13);
    EXPECT_EQ(frames.fillCorners, c.corners);
    EXPECT_EQ(frames.separatorHidden, c.separatorHidden);
    EXPECT_EQ(frames.separator, c.separator);
  }
}

// Each text frame is 4 wider than its text. From the right come the button, a gap of 10, the
// kinds, a gap of 8 and the name, which starts at 39. The name shrinks first, down to 4, and only
// then the kinds: at width 260 they run from 39 + 4 + 8 = 51 to 139, leaving 88 of the 104 wanted.
TEST(SiteDataLayoutTest, SiteRowTextsGiveWayToTheButton) {
  struct Case {
    const char* name;
    double width;
    double nameWidth;
    double kindsWidth;
    kit::Rect button;
    kit::Rect kinds;
    kit::Rect nameFrame;
  };
  // Width 600: cw 552, the button's right edge at 559, centred on y 21 in a first row.
  const Case cases[] = {
      {"room for all", 600, 100, 120, {489, 7, 70, 28}, {355, 12, 124, 18}, {39, 12, 104, 18}},
      {"the name is cut", 300, 200, 80, {189, 7, 70, 28}, {95, 12, 84, 18}, {39, 12, 48, 18}},
      {"the kinds keep their width while they fit",
       280,
       200,
       100,
       {169, 7, 70, 28},
       {55, 12, 104, 18},
       {39, 12, 8, 18}},
      {"the kinds are cut to the room left", 260, 200, 100, {149, 7, 70, 28}, {51, 12, 88, 18}, {39, 12, 4, 18}},
      {"no kinds", 600, 100, 0, {489, 7, 70, 28}, {475, 12, 4, 18}, {39, 12, 104, 18}},
      {"no room left of the button", 100, 100, 100, {-11, 7, 70, 28}, {-25, 12, 4, 18}, {39, 12, 4, 18}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto frames =
        siteDataSiteRowLayout({c.width, 42, 2, 14, true, true, {70, 28}, c.nameWidth, 18, c.kindsWidth, 18});
    EXPECT_EQ(frames.button, c.button);
    EXPECT_EQ(frames.kinds, c.kinds);
    EXPECT_EQ(frames.name, c.nameFrame);
  }
}

// The parts stack downwards from the title at 24 and the buttons sit 24 above the bottom, at 520 −
// 24 − 28 = 468. The table takes what is between, from 122 to 16 above the buttons: 452 − 122 =
// 330.
TEST(SiteDataLayoutTest, SheetFromItsFigures) {
  SiteDataSheetInput in;
  in.width = 600;
  in.height = 520;
  in.scale = 2;
  in.titleHeight = 20;
  in.subtitleHeight = 18;
  in.emptyHeight = 36;
  in.removeAll = {96, 28};
  in.done = {60, 28};
  const auto frames = siteDataSheetLayout(in);
  EXPECT_EQ(frames.title, (kit::Rect{22, 24, 556, 20}));
  EXPECT_EQ(frames.subtitle, (kit::Rect{22, 48, 556, 18}));
  EXPECT_EQ(frames.box, (kit::Rect{24, 82, 552, 32}));
  EXPECT_EQ(frames.removeAll, (kit::Rect{24, 468, 96, 28}));
  EXPECT_EQ(frames.done, (kit::Rect{516, 468, 60, 28}));
  EXPECT_EQ(frames.table, (kit::Rect{0, 122, 600, 330}));
  EXPECT_EQ(frames.empty, (kit::Rect{22, 138, 556, 36}));

  // Too short for the table: it closes up rather than turning negative.
  in.height = 100;
  // The buttons would start at 48 and the table end at 32, above its own top at 122.
  EXPECT_EQ(siteDataSheetLayout(in).table.height, 0);
}

}  // namespace
}  // namespace velmora::privacy
