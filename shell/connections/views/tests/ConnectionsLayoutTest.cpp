/*
 * Pins the geometry of the Connections list as plain numbers, with no widgets or display. The
 * cases go from the content column to row gaps and heights, then to the frames inside an entry
 * row, and end with the day and text labels. Expected values are in points, and the scale decides
 * how finely they are rounded.
 */
#include <gtest/gtest.h>

#include "shell/connections/views/ConnectionsLayout.hpp"

namespace velmora::connections {
namespace {

// The column is the width less 24 on each side, between 0 and 640, and floored to device pixels.
// At 520.3 and scale 2, 472.3 becomes 472. The left edge is half of what remains, floored too:
// (689 - 640) / 2 is 24.5 at scale 2 but 24 at scale 1.
TEST(ConnectionsLayoutTest, TheContentColumnIsAtMost640AndCentred) {
  struct Case {
    double width;
    double scale;
    double content;
    double left;
  };
  const Case cases[] = {
      {688, 2, 640, 24},    // the default width
      {1000, 2, 640, 180},  // wider: 640, centred
      {520, 2, 472, 24},    // the minimum width
      {520.3, 2, 472, 24},  // floored to device pixels
      {520.3, 1, 472, 24},  //
      {521, 2, 473, 24},    //
      {30, 2, 0, 15},       // narrower than the margins
      {689, 2, 640, 24.5},  // a half point at scale 2
      {689, 1, 640, 24},    // and none at scale 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(contentWidth(c.width, c.scale), c.content) << c.width << " at " << c.scale;
    EXPECT_EQ(contentColumn(c.width, c.scale), (kit::ContentColumn{c.left, c.content})) << c.width << " at " << c.scale;
  }
}

ConnectionsRow foot(std::string text) { return {ConnectionsRow::Foot{std::move(text)}}; }

TEST(ConnectionsLayoutTest, GapsAndFixedHeights) {
  ConnectionsEntry entry;
  const std::vector<ConnectionsRow> rows{
      {ConnectionsRow::Lead{"lead"}},
      {ConnectionsRow::Notice{"notice"}},
      {ConnectionsRow::Day{"Today"}},
      {ConnectionsRow::Entry{entry, true, false}},
      {ConnectionsRow::Entry{entry, false, false}},
      {ConnectionsRow::Entry{entry, false, true}},
      {ConnectionsRow::Empty{"No connections in the last 30 days.", std::nullopt}},
      foot("Older connections from the last 30 days aren't shown."),
      foot("second foot"),
  };
  // The first foot follows the empty row and gets the full 24; the second follows a foot and gets
  // 8.
  const double gaps[] = {24, 24, 0, 0, 0, 0, 24, 24, 8};
  // Rows of wrapping text have no fixed height. A first entry is one point taller than the entries
  // after it, 60 against 59.
  const std::optional<double> heights[] = {std::nullopt, std::nullopt, 46,           60,          59,
                                           59,           std::nullopt, std::nullopt, std::nullopt};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rowGap(rows, i), gaps[i]) << i;
    EXPECT_EQ(fixedRowHeight(rows[i]), heights[i]) << i;
  }
  // A foot with no foot before it, first in the list, has the full gap.
  EXPECT_EQ(rowGap({foot("only")}, 0), 24);
}

TEST(ConnectionsLayoutTest, ADayWithOneConnectionShowsTheWholeCardAndNoSeparator) {
  const EntryRowInput single{.width = 688, .height = 60, .isFirst = true, .isLast = true, .labelHeight = 18};
  EntryRowFrames frames = entryRowFrames(single);
  // The column runs from 24 to 664 and the card lies half a point inside it on each side: 24 + 0.5
  // = 24.5, 640 - 1 = 639, 60 - 1 = 59.
  EXPECT_EQ(frames.card, (kit::Rect{24.5, 0.5, 639, 59}));
  EXPECT_EQ(frames.cardRadius, 13.5);
  EXPECT_TRUE(frames.separatorHidden);
  EXPECT_EQ(frames.dotRadius, 4);

  EntryRowInput flat = single;
  flat.rounded = false;
  frames = entryRowFrames(flat);
  EXPECT_EQ(frames.cardRadius, 0);
  EXPECT_EQ(frames.dotRadius, 0);
  EXPECT_EQ(frames.card, (kit::Rect{24.5, 0.5, 639, 59}));

  // A middle entry's card reaches past the row on both sides, so the row shows only straight edges.
  const EntryRowInput middle{.width = 688, .height = 59, .labelHeight = 18};
  frames = entryRowFrames(middle);
  // The card runs 15 points past the top and the bottom, more than the 13.5 radius, so its rounded
  // corners fall outside the row.
  EXPECT_EQ(frames.card, (kit::Rect{24.5, -15, 639, 59 + 30}));
  EXPECT_FALSE(frames.separatorHidden);
  // The separator takes the row's last point, 59 - 1 = 58, and stays between the card's side
  // borders.
  EXPECT_EQ(frames.separator, (kit::Rect{25, 58, 638, 1}));
  // The first entry's lines sit a point lower, under the card's top border.
  EntryRowInput first = middle;
  first.isFirst = true;
  first.height = 60;
  EXPECT_EQ(entryRowFrames(first).separator, (kit::Rect{25, 59, 638, 1}));
  EXPECT_EQ(entryRowFrames(first).time.y, 11);
  EXPECT_EQ(frames.time.y, 10);
}

TEST(ConnectionsLayoutTest, TheFirstLineSharesItsRoomBetweenNameAndHost) {
  // At 688 wide: text from 41 to 647 (606 wide); a 50-point time column; a 60-point outcome.
  const EntryRowInput base{.width = 688,
                           .height = 60,
                           .isFirst = true,
                           .isLast = true,
                           .timeWidth = 50,
                           .outcomeWidth = 60,
                           .labelHeight = 18};
  const double n = 41 + 50 + 12;               // 103: where the name starts
  // From the text's right edge at 647 come off the outcome (60), the dot's share (14) and a gap
  // (12); what is left after the name's start at 103 is shared by name and host.
  const double room = 647 - 60 - 14 - 12 - n;  // 458
  struct Case {
    const char* name;
    double nameWidth;
    double hostWidth;
    double shownName;
    double shownHost;
  };
  const Case cases[] = {
      {"both fit", 100, 80, 100, 80},
      {"no host: the name may take the whole room", 1000, 0, room, 0},
      {"a very long host stops at 40 % of the text", 50, 1000, 50, 0.4 * 606},
      {"a long name keeps what the host leaves", 1000, 100, room - 112, 100},
  };
  for (const Case& c : cases) {
    EntryRowInput input = base;
    input.nameWidth = c.nameWidth;
    input.hostWidth = c.hostWidth;
    const EntryRowFrames frames = entryRowFrames(input);
    // Label frames are 4 wider than their text and start 2 before it, hence the `+ 4` here and the
    // `- 2` in the x positions below.
    EXPECT_DOUBLE_EQ(frames.name.width, c.shownName + 4) << c.name;
    EXPECT_EQ(frames.hostHidden, c.shownHost == 0) << c.name;
    if (c.shownHost > 0) {
      EXPECT_DOUBLE_EQ(frames.host.width, c.shownHost + 4) << c.name;
    }
    EXPECT_EQ(frames.name.x, n - 2) << c.name;
    EXPECT_EQ(frames.outcome, (kit::Rect{647 - 60 - 2, 11, 64, 18})) << c.name;
    // The 8-point dot is centred on the 18-point line: 11 + (18 - 8) / 2 = 16.
    EXPECT_EQ(frames.dot, (kit::Rect{647 - 60 - 14, 16, 8, 8})) << c.name;
    EXPECT_EQ(frames.line, (kit::Rect{n - 2, 31, 647 - n + 4, 18})) << c.name;
  }
}

TEST(ConnectionsLayoutTest, WithoutRoomTheNameHasNoWidthAndTheHostIsHidden) {
  // Here the text runs from 41 to 159. The name would start at 41 + 60 + 12 = 113, but its room
  // ends at 159 - 60 - 14 - 12 = 73, so the width stops at 0 and only the frame's extra 4 remains.
  const EntryRowInput crowded{.width = 200,
                              .height = 60,
                              .isFirst = true,
                              .isLast = true,
                              .timeWidth = 60,
                              .outcomeWidth = 60,
                              .hostWidth = 40,
                              .nameWidth = 40,
                              .labelHeight = 18};
  const EntryRowFrames frames = entryRowFrames(crowded);
  EXPECT_EQ(frames.name.width, 4);
  EXPECT_TRUE(frames.hostHidden);
}

TEST(ConnectionsLayoutTest, DayAndTextLabels) {
  EXPECT_EQ(dayLabelFrame(688, 2, 14), (kit::Rect{22, 24, 644, 14}));
  // Both heights keep the label's middle at 31: 24 + 7 and 23.5 + 7.5.
  EXPECT_EQ(dayLabelFrame(688, 2, 15), (kit::Rect{22, 23.5, 644, 15}));
  EXPECT_EQ(textLabelFrame(688, 60, 2, 24), (kit::Rect{22, 24, 644, 36}));
  // A row of 10 is shorter than its gap of 24, so the height stops at 0 instead of going negative.
  EXPECT_EQ(textLabelFrame(688, 10, 2, 24), (kit::Rect{22, 24, 644, 0}));
}

}  // namespace
}  // namespace velmora::connections
