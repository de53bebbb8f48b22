/*
 * Checks the sidebar list's layout as pure arithmetic, with no widgets. The fixture builds an
 * input of pinned rows and list rows, each test adjusts it, often with a drag, and
 * computeListLayout() returns view frames plus a column of bands. The expected numbers share one
 * set of distances: rows 30 high and 2 apart, a side inset of 8, and 4 above the New tab row.
 * Changing one of these distances shifts most of the expectations below it.
 */
#include <gtest/gtest.h>

#include <array>

#include "shell/sidebar/ListLayout.hpp"

namespace velmora::sidebar {
namespace {

using kit::Rect;
using velmora_interface::DragRow;
using velmora_interface::DropSection;
using velmora_interface::DropSlot;

// Stand-ins for the views: the layout only compares their addresses.
struct Views {
  std::array<int, 8> pinned{};
  std::array<int, 8> rows{};
  int section = 0, placeholder = 0, emptyState = 0, newTab = 0;
  // Each index yields a distinct address. The arrays hold eight entries and operator[] does no
  // bounds check, so a test may ask for at most eight rows of each kind.
  ViewKey p(int i) const { return &pinned[static_cast<std::size_t>(i)]; }
  ViewKey r(int i) const { return &rows[static_cast<std::size_t>(i)]; }
};

class ListLayoutTest : public ::testing::Test {
 protected:
  Views v;
  // Pinned ids start at 100 and tab ids at 1, so a band's row shows which group and position it
  // came from. Width 240 leaves 224 for a row after the insets.
  ListLayoutInput input(int pinnedCount, int rowCount, bool header = true) const {
    ListLayoutInput in;
    in.width = 240;
    in.pinnedSection = &v.section;
    in.placeholder = &v.placeholder;
    in.emptyState = &v.emptyState;
    in.emptyStateHeight = 50;
    in.newTabRow = &v.newTab;
    in.hasHeader = header;
    for (int i = 0; i < pinnedCount; ++i) {
      in.pinnedRows.push_back({v.p(i), DragRow{DragRow::Pinned{static_cast<std::uint64_t>(100 + i)}}});
    }
    for (int i = 0; i < rowCount; ++i) {
      in.rows.push_back({v.r(i), DragRow{DragRow::Tab{static_cast<std::uint64_t>(i + 1)}}});
    }
    return in;
  }
  // Takes the tops of the bands, not of the views. The two can differ: the header's band starts
  // above headerY.
  static std::vector<double> tops(const ListLayout& layout) {
    std::vector<double> out;
    for (const auto& band : layout.column) out.push_back(band.frame.y);
    return out;
  }
};

TEST_F(ListLayoutTest, WorkedExample) {
  const ListLayout layout = computeListLayout(input(2, 3));
  EXPECT_TRUE(layout.sectionShows);
  // The section runs from 4 to the end of its second row, 54 + 30 = 84, hence the height of 80.
  // The header follows 12 below at 96, and the first list row 30 below that at 126.
  EXPECT_EQ(layout.frameOf(&v.section), (Rect{8, 4, 224, 80}));
  EXPECT_EQ(layout.frameOf(v.p(0)), (Rect{8, 22, 224, 30}));
  EXPECT_EQ(layout.frameOf(v.p(1)), (Rect{8, 54, 224, 30}));
  EXPECT_EQ(layout.headerY, 96);
  EXPECT_EQ(layout.frameOf(v.r(0)), (Rect{8, 126, 224, 30}));
  EXPECT_EQ(layout.frameOf(v.r(1)), (Rect{8, 158, 224, 30}));
  EXPECT_EQ(layout.frameOf(v.r(2)), (Rect{8, 190, 224, 30}));
  // The last row ends at 190 + 30 = 220, and the New tab row stands 4 below, not the 2 used
  // between rows.
  EXPECT_EQ(layout.frameOf(&v.newTab), (Rect{8, 224, 224, 30}));
  EXPECT_EQ(layout.bottom, 254);
  EXPECT_EQ(layout.bottom + kDocumentFoot, 266);
  EXPECT_FALSE(layout.showsEmptyState);
  EXPECT_FALSE(layout.sectionGap);
  EXPECT_EQ(layout.sectionRows, (std::vector<ViewKey>{v.p(0), v.p(1)}));
  // The frames the document places itself, in order; the pinned rows are the section's own.
  ASSERT_EQ(layout.frames.size(), 5U);
  EXPECT_EQ(layout.frames[0].first, &v.section);
  EXPECT_EQ(layout.frames[4].first, &v.newTab);

  // The column: heading, pinned rows, header, list rows, end.
  ASSERT_EQ(layout.column.size(), 8U);
  // A band's last number is a middle line: 9 for the heading from 0 to 18, and 22 + 15 = 37 for
  // the first pinned row.
  EXPECT_EQ(layout.column[0], (DragBand{DragRow{DragRow::PinnedHeading{}}, {0, 0, 240, 18}, 9}));
  EXPECT_EQ(layout.column[1], (DragBand{DragRow{DragRow::Pinned{100}}, {8, 22, 224, 30}, 37}));
  // The header's band begins where the pinned rows end, at 84, and so includes the 12 above the
  // header. Its middle line of 109 is not the band's own centre, which would be 84 + 19 = 103.
  EXPECT_EQ(layout.column[3], (DragBand{DragRow{DragRow::Header{}}, {0, 84, 240, 38}, 109}));
  EXPECT_EQ(layout.column[4], (DragBand{DragRow{DragRow::Tab{1}}, {8, 126, 224, 30}, 141}));
  EXPECT_EQ(layout.column[7], (DragBand{DragRow{DragRow::End{}}, {8, 224, 224, 30}, 239}));
}

// Each row of the table gives the band tops from heading or header to the end band. For "empty",
// the header at 4 puts the empty state at 34; its height of 50 ends at 84, so the New tab row is
// at 88 and the bottom at 118.
TEST_F(ListLayoutTest, Cases) {
  struct Case {
    const char* name;
    int pinned;
    int rows;
    bool header;
    std::optional<ListDragging> dragging;
    std::vector<double> columnTops;
    double headerY;
    double bottom;
    bool emptyShows;
  };
  const auto drag = [](std::vector<ViewKey> out, std::optional<DropSlot> slot, bool heading) {
    return ListDragging{std::move(out), slot, heading};
  };
  const std::vector<Case> cases{
      // No pinned rows: no section, no heading band; the header at 4, the first row at 34.
      {"no pinned", 0, 2, true, std::nullopt, {0, 34, 66, 100}, 4, 130, false},
      // No header: the rows start at the top inset.
      {"no header", 0, 1, false, std::nullopt, {4, 38}, 4, 68, false},
      // No rows: the empty state follows the header, the New tab row 4 below it.
      {"empty", 0, 0, true, std::nullopt, {0, 88}, 4, 118, true},
      // The only pinned row dragged out with the heading kept: a 14-point section.
      {"heading only",
       1,
       1,
       true,
       drag({v.p(0)}, DropSlot{DropSection::nest, 0, false}, true),
       {0, 18, 60, 92, 126},
       30,
       156,
       false},
      // The slot moved into the pinned section: it grows to 48 with the placeholder at 22.
      {"pinned gap",
       1,
       1,
       true,
       drag({v.p(0)}, DropSlot{DropSection::pinned, 0, false}, true),
       {0, 22, 52, 94, 128},
       64,
       158,
       false},
      // A list gap beyond the row count puts the placeholder after the last row.
      {"list gap past end",
       0,
       2,
       true,
       drag({}, DropSlot{DropSection::nest, 9, false}, false),
       {0, 34, 66, 98, 132},
       4,
       162,
       false},
      // A list gap with no rows stands where the first row would; New tab 4 below it.
      {"gap without rows",
       0,
       0,
       true,
       drag({}, DropSlot{DropSection::nest, 0, false}, false),
       {0, 34, 68},
       4,
       98,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built afresh for each case, so one case's dragging state can't carry over to the next.
    ListLayoutInput in = input(c.pinned, c.rows, c.header);
    in.dragging = c.dragging;
    const ListLayout layout = computeListLayout(in);
    EXPECT_EQ(tops(layout), c.columnTops);
    EXPECT_EQ(layout.headerY, c.headerY);
    EXPECT_EQ(layout.bottom, c.bottom);
    EXPECT_EQ(layout.showsEmptyState, c.emptyShows);
  }
}

TEST_F(ListLayoutTest, HeadingOnlySectionAndPinnedGap) {
  ListLayoutInput in = input(1, 0);
  // The only pinned row is left out and there is no slot, yet the kept heading holds the section
  // open at 14 high.
  in.dragging = ListDragging{{v.p(0)}, std::nullopt, true};
  ListLayout layout = computeListLayout(in);
  EXPECT_EQ(layout.frameOf(&v.section), (Rect{8, 4, 224, 14}));
  EXPECT_TRUE(layout.sectionRows.empty());
  // Index 3 exceeds the rows that remain, which are none, so the gap is clamped to 0. The section
  // grows to 22 + 30 - 4 = 48, and the gap's band carries no row.
  in.dragging->slot = DropSlot{DropSection::pinned, 3, false};
  layout = computeListLayout(in);
  EXPECT_EQ(layout.frameOf(&v.section), (Rect{8, 4, 224, 48}));
  EXPECT_EQ(layout.frameOf(&v.placeholder), (Rect{8, 22, 224, 30}));
  EXPECT_EQ(layout.sectionGap, 0U);
  EXPECT_FALSE(layout.column[1].row);
}

TEST_F(ListLayoutTest, IndentedRowsAndSlot) {
  ListLayoutInput in = input(0, 2);
  // Indenting moves the left edge by 20, from 8 to 28, and takes the same 20 off the width, so the
  // right edge stays at 232. The slot has its own indent flag, separate from that of the rows
  // around it.
  in.rows[1].indented = true;
  in.dragging = ListDragging{{}, DropSlot{DropSection::nest, 1, true}, false};
  const ListLayout layout = computeListLayout(in);
  EXPECT_EQ(layout.frameOf(v.r(0)), (Rect{8, 34, 224, 30}));
  EXPECT_EQ(layout.frameOf(&v.placeholder), (Rect{28, 66, 204, 30}));
  EXPECT_EQ(layout.frameOf(v.r(1)), (Rect{28, 98, 204, 30}));
}

TEST_F(ListLayoutTest, LeftOutRowsAreSkipped) {
  ListLayoutInput in = input(0, 3);
  // The slot's index counts the rows that remain. With the first two left out, the third is row 0
  // and takes the top place at 34, so index 1 puts the placeholder after it at 66.
  in.dragging = ListDragging{{v.r(0), v.r(1)}, DropSlot{DropSection::nest, 1, false}, false};
  const ListLayout layout = computeListLayout(in);
  EXPECT_FALSE(layout.frameOf(v.r(0)));
  EXPECT_FALSE(layout.frameOf(v.r(1)));
  EXPECT_EQ(layout.frameOf(v.r(2)), (Rect{8, 34, 224, 30}));
  EXPECT_EQ(layout.frameOf(&v.placeholder), (Rect{8, 66, 224, 30}));
}

TEST_F(ListLayoutTest, NarrowWidthsNeverGoNegative) {
  ListLayoutInput in = input(1, 1);
  in.rows[0].indented = true;
  // Insets of 8 on both sides would leave 10 - 16 = -6, and the indented row even less; both
  // widths stop at 0. The heading's band has no inset and keeps the full 10.
  in.width = 10;
  const ListLayout layout = computeListLayout(in);
  EXPECT_EQ(layout.frameOf(v.p(0))->width, 0);
  EXPECT_EQ(layout.frameOf(v.r(0))->width, 0);
  EXPECT_EQ(layout.column[0].frame.width, 10);
}

TEST_F(ListLayoutTest, EmptyDocument) {
  // Nothing is filled in, so no view gets a frame and the bottom is 0, while headerY still reports
  // the top inset of 4.
  ListLayoutInput in;
  const ListLayout layout = computeListLayout(in);
  EXPECT_TRUE(layout.frames.empty());
  EXPECT_EQ(layout.bottom, 0);
  EXPECT_EQ(layout.headerY, 4);
}

}  // namespace
}  // namespace velmora::sidebar
