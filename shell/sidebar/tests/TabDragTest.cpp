#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shell/sidebar/TabDrag.hpp"

namespace velmora::sidebar {
namespace {

using velmora_interface::DragRow;
using velmora_interface::DropHalf;
using velmora_interface::DropPlace;
using velmora_interface::DropSection;
using velmora_interface::DropSlot;
using velmora_interface::DropTarget;

DropPlace loose(std::uint32_t i) { return DropPlace{DropPlace::Loose{i}}; }
DropPlace pinned(std::uint32_t i) { return DropPlace{DropPlace::Pinned{i}}; }
DropPlace inFolder(std::uint64_t folder, std::uint32_t i) { return DropPlace{DropPlace::InFolder{folder, i}}; }
DropSlot nestSlot(std::uint32_t before, bool indented = false) { return DropSlot{DropSection::nest, before, indented}; }
DropSlot pinnedSlot(std::uint32_t before) { return DropSlot{DropSection::pinned, before, false}; }

// A sidebar with one pinned copy (id 9), the header, a folder (id 50) holding tab 2, and loose tab 3,
// while tab 1 (loose, first) is dragged: its targets as the core would answer them.
std::vector<DropTarget> targets() {
  return {
      {DragRow{DragRow::PinnedHeading{}}, std::nullopt, DropHalf{pinned(0), pinnedSlot(0)}},
      {DragRow{DragRow::Pinned{9}}, DropHalf{pinned(0), pinnedSlot(0)}, DropHalf{pinned(1), pinnedSlot(1)}},
      {DragRow{DragRow::Header{}}, std::nullopt, DropHalf{loose(0), nestSlot(0)}},
      {DragRow{DragRow::Folder{50}}, DropHalf{loose(0), nestSlot(0)}, DropHalf{inFolder(50, 0), nestSlot(1, true)}},
      {DragRow{DragRow::Tab{2}}, DropHalf{inFolder(50, 0), nestSlot(1, true)},
       DropHalf{inFolder(50, 1), nestSlot(2, true)}},
      {DragRow{DragRow::Tab{3}}, DropHalf{loose(1), nestSlot(2)}, DropHalf{loose(2), nestSlot(3)}},
      {DragRow{DragRow::End{}}, DropHalf{loose(2), nestSlot(3)}, std::nullopt},
  };
}

DragBand band(std::optional<DragRow> row, double y, double height = 30) {
  return DragBand{row, {8, y, 200, height}, y + height / 2};
}

// The column of that sidebar with the placeholder standing first in the list.
std::vector<DragBand> column() {
  return {
      DragBand{DragRow{DragRow::PinnedHeading{}}, {0, 0, 216, 18}, 9},
      band(DragRow{DragRow::Pinned{9}}, 22),
      DragBand{DragRow{DragRow::Header{}}, {0, 52, 216, 38}, 77},
      band(std::nullopt, 94),
      band(DragRow{DragRow::Folder{50}}, 126),
      band(DragRow{DragRow::Tab{2}}, 158),
      band(DragRow{DragRow::Tab{3}}, 190),
      band(DragRow{DragRow::End{}}, 224),
  };
}

TEST(TabDragTest, InitialSlot) {
  const auto all = targets();
  EXPECT_EQ(TabDrag::initialSlot(std::nullopt, all), std::nullopt);
  EXPECT_EQ(TabDrag::initialSlot(loose(0), all), nestSlot(0));
  EXPECT_EQ(TabDrag::initialSlot(pinned(1), all), pinnedSlot(1));
  EXPECT_EQ(TabDrag::initialSlot(loose(7), all), std::nullopt);
  // A place in a folder that no half names falls back to the folder row's lower half.
  EXPECT_EQ(TabDrag::initialSlot(inFolder(50, 5), all), nestSlot(1, true));
  EXPECT_EQ(TabDrag::initialSlot(inFolder(51, 0), all), std::nullopt);
}

TEST(TabDragTest, HitBands) {
  const auto c = column();
  struct Case {
    double y;
    std::optional<TabDrag::Hit> hit;
  };
  const double inf = std::numeric_limits<double>::infinity();
  const std::vector<Case> cases{
      {-500, TabDrag::Hit{0, true}},                               // above everything: the first band
      {-inf, TabDrag::Hit{0, true}}, {9, TabDrag::Hit{0, false}},  // exactly on the middle: the lower half
      {8.9, TabDrag::Hit{0, true}},  {19.9, TabDrag::Hit{0, false}},
      {20, TabDrag::Hit{1, true}},  // exactly on the boundary (18 + 22) / 2: the lower band
      {92, TabDrag::Hit{3, true}},   {250, TabDrag::Hit{7, false}},
      {1e9, TabDrag::Hit{7, false}},  // the last band takes every finite y below
      {inf, std::nullopt},           {std::nan(""), std::nullopt},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.y);
    EXPECT_EQ(TabDrag::hitBand(c, k.y), k.hit);
  }
  EXPECT_EQ(TabDrag::hitBand({}, 10), std::nullopt);
}

TEST(TabDragTest, UpdateMovesThePlaceholderOnlyWhenTheSlotChanges) {
  const auto c = column();
  TabDrag drag(loose(0), targets());
  EXPECT_EQ(drag.slot(), nestSlot(0));
  EXPECT_FALSE(drag.showsPinnedHeading());
  // Over the placeholder's own band nothing moves.
  EXPECT_FALSE(drag.update(c, 100));
  // The folder's upper half names the same slot: the place stays, nothing moves.
  EXPECT_FALSE(drag.update(c, 130));
  EXPECT_EQ(drag.place(), loose(0));
  // Its lower half goes into the folder, indented.
  EXPECT_TRUE(drag.update(c, 150));
  EXPECT_EQ(drag.place(), inFolder(50, 0));
  EXPECT_EQ(drag.slot(), nestSlot(1, true));
  // Tab 2's upper half: the same place and slot.
  EXPECT_FALSE(drag.update(c, 160));
  // The End band's lower half is absent: nothing changes.
  EXPECT_TRUE(drag.update(c, 230));
  EXPECT_EQ(drag.place(), loose(2));
  EXPECT_FALSE(drag.update(c, 250));
  EXPECT_EQ(drag.place(), loose(2));
  // Into the pinned section: the heading shows from now on.
  EXPECT_TRUE(drag.update(c, 40));
  EXPECT_EQ(drag.place(), pinned(1));
  EXPECT_TRUE(drag.showsPinnedHeading());
  EXPECT_TRUE(drag.update(c, 195));
  EXPECT_TRUE(drag.showsPinnedHeading());
}

TEST(TabDragTest, EndingsAndHeading) {
  const auto c = column();
  {
    TabDrag drag(loose(0), targets());
    drag.end(true);  // dropped where it lay: a cancel
    EXPECT_EQ(drag.ending(), TabDrag::Ending{});
    EXPECT_FALSE(drag.update(c, 150));  // an ended drag stays put
  }
  {
    TabDrag drag(loose(0), targets());
    ASSERT_TRUE(drag.update(c, 195));
    drag.end(false);  // released outside the list
    EXPECT_TRUE(drag.ending()->isCancelled());
  }
  {
    TabDrag drag(loose(0), targets());
    ASSERT_TRUE(drag.update(c, 195));
    drag.end(true);
    EXPECT_EQ(drag.ending(), TabDrag::Ending{loose(1)});
  }
  {
    // Dragging the only pinned copy keeps the heading for the whole drag.
    TabDrag drag(pinned(0), targets());
    EXPECT_TRUE(drag.showsPinnedHeading());
    EXPECT_EQ(drag.slot(), pinnedSlot(0));
    drag.update(c, 195);
    EXPECT_TRUE(drag.showsPinnedHeading());
    drag.retarget(loose(0), targets());
    EXPECT_TRUE(drag.showsPinnedHeading());
    EXPECT_EQ(drag.place(), loose(0));
    EXPECT_EQ(drag.slot(), nestSlot(0));
  }
}

}  // namespace
}  // namespace velmora::sidebar
