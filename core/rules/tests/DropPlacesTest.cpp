/*
 * Checks where a dragged tab or folder would land for each half of each row in a sidebar list.
 * drop_places returns targets from top to bottom: the pinned heading, the pinned tabs, the Nest
 * header, the list rows and an end row. A half pairs the place to move to with the position of the
 * line that marks it. Tests compare the same list for different drag sources, since the source
 * decides which places are open.
 */
#include <gtest/gtest.h>

#include "core/rules/drag/DropPlaces.hpp"
#include "core/rules/tests/ListEntries.hpp"

namespace vi = velmora_interface;
using velmora_core::drag::drop_places;
using velmora_test::folder;
using velmora_test::tab;
using Section = vi::DropSection;

namespace {

// The place and the line count differently: a place index counts entries, with a folder as one,
// while before counts visible rows. An open folder of three tabs therefore makes them differ by
// three.
vi::DropHalf half(vi::DropPlace place, Section section, std::uint32_t before, bool indented = false) {
  return {std::move(place), {section, before, indented}};
}
vi::DropPlace pinnedAt(std::uint32_t i) { return {vi::DropPlace::Pinned{i}}; }
vi::DropPlace looseAt(std::uint32_t i) { return {vi::DropPlace::Loose{i}}; }
vi::DropPlace inFolder(std::uint64_t f, std::uint32_t i) { return {vi::DropPlace::InFolder{f, i}}; }

const vi::DragSource pinnableTab{vi::DragSource::Tab{true}};
const vi::DragSource plainTab{vi::DragSource::Tab{false}};
const vi::DragSource draggedFolder{vi::DragSource::Folder{}};

}  // namespace

TEST(DropPlaces, EmptyListWithoutPinnedCopies) {
  const auto targets = drop_places({}, {}, std::nullopt, pinnableTab);
  // Even an empty list has three targets: the pinned heading, the Nest header and the end row.
  ASSERT_EQ(targets.size(), 3u);
  EXPECT_EQ(targets[0].row, vi::DragRow{vi::DragRow::PinnedHeading{}});
  EXPECT_EQ(targets[1].upper, half(pinnedAt(0), Section::pinned, 0));
  EXPECT_EQ(
      targets[2],
      (vi::DropTarget{{vi::DragRow::End{}}, half(looseAt(0), Section::nest, 0), half(looseAt(0), Section::nest, 0)}));
}

TEST(DropPlaces, PinnedSectionBySource) {
  const std::vector<std::uint64_t> pinned{50, 51};
  const auto pinnable = drop_places({tab(1)}, pinned, std::nullopt, pinnableTab);
  const auto plain = drop_places({tab(1)}, pinned, std::nullopt, plainTab);
  const auto folders = drop_places({tab(1)}, pinned, std::nullopt, draggedFolder);
  // Two pinned tabs, one list row and the three fixed targets.
  ASSERT_EQ(pinnable.size(), 2u + 1u + 3u);
  const vi::DropHalf listTop = half(looseAt(0), Section::nest, 0);

  EXPECT_EQ(pinnable[0].upper, half(pinnedAt(0), Section::pinned, 0));
  EXPECT_EQ(pinnable[2].row, vi::DragRow{vi::DragRow::Pinned{51}});
  EXPECT_EQ(pinnable[2].upper, half(pinnedAt(1), Section::pinned, 1));
  EXPECT_EQ(pinnable[2].lower, half(pinnedAt(2), Section::pinned, 2));
  // The Nest header's upper half appends to the pinned list.
  EXPECT_EQ(pinnable[3].upper, half(pinnedAt(2), Section::pinned, 2));
  EXPECT_EQ(pinnable[3].lower, listTop);

  // A tab that cannot be pinned is sent to the top of the list from anywhere in the pinned area,
  // so the drop still has an effect.
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(plain[i].upper, listTop) << i;
    EXPECT_EQ(plain[i].lower, listTop) << i;
  }
  // A dragged folder gets no place on the heading or the pinned tabs; the Nest header is the first
  // target that accepts it.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_FALSE(folders[i].upper || folders[i].lower) << i;
  EXPECT_EQ(folders[3].upper, listTop);
}

TEST(DropPlaces, ListRows) {
  // Rows: folder 9 (0), tabs 1 2 3 indented (1-3), loose tab 4 (4), closed folder 8 showing active 6 (5, 6).
  const std::vector<vi::ListEntry> entries{folder(9, true, {1, 2, 3}), tab(4), folder(8, false, {5, 6, 7})};
  const auto tabs = drop_places(entries, {}, 6, plainTab);
  const auto folders = drop_places(entries, {}, 6, draggedFolder);
  ASSERT_EQ(tabs.size(), 7u + 3u);
  // Skips the pinned heading and the Nest header. This offset holds only because no tabs are
  // pinned here.
  const auto row = [](const std::vector<vi::DropTarget>& targets, std::size_t j) { return targets[2 + j]; };

  EXPECT_EQ(row(tabs, 0).row, vi::DragRow{vi::DragRow::Folder{9}});
  EXPECT_EQ(row(tabs, 0).upper, half(looseAt(0), Section::nest, 0));
  // The lower half of an open folder's row means its first place inside. A dragged folder goes
  // behind the whole folder instead, as entry 1 with the line at row 4.
  EXPECT_EQ(row(tabs, 0).lower, half(inFolder(9, 0), Section::nest, 1, true));
  EXPECT_EQ(row(folders, 0).lower, half(looseAt(1), Section::nest, 4));

  EXPECT_EQ(row(tabs, 2).upper, half(inFolder(9, 1), Section::nest, 2, true));
  EXPECT_EQ(row(tabs, 2).lower, half(inFolder(9, 2), Section::nest, 3, true));
  // Folders do not nest, so both halves of a tab inside one lead to the place after that folder.
  EXPECT_EQ(row(folders, 2).upper, half(looseAt(1), Section::nest, 4));
  EXPECT_EQ(row(folders, 2).lower, half(looseAt(1), Section::nest, 4));

  // The loose tab below an open folder of three tabs is entry 1 and row 4.
  EXPECT_EQ(row(tabs, 4).row, vi::DragRow{vi::DragRow::Tab{4}});
  EXPECT_EQ(row(tabs, 4).upper, half(looseAt(1), Section::nest, 4));
  EXPECT_EQ(row(tabs, 4).lower, half(looseAt(2), Section::nest, 5));
  EXPECT_EQ(row(folders, 4).lower, half(looseAt(2), Section::nest, 5));

  // A closed folder: its row's lower half goes to its end; its shown active tab keeps its own index.
  EXPECT_EQ(row(tabs, 5).lower, half(inFolder(8, 3), Section::nest, 6, true));
  EXPECT_EQ(row(folders, 5).lower, half(looseAt(3), Section::nest, 7));
  // Tab 6 is the only visible tab of the closed folder but the second of its three, so its halves
  // give indexes 1 and 2, not 0 and 1.
  EXPECT_EQ(row(tabs, 6).upper, half(inFolder(8, 1), Section::nest, 6, true));
  EXPECT_EQ(row(tabs, 6).lower, half(inFolder(8, 2), Section::nest, 7, true));

  // The end row appends after three entries and seven visible rows, for tabs and folders alike.
  EXPECT_EQ(tabs.back().upper, half(looseAt(3), Section::nest, 7));
  EXPECT_EQ(folders.back().lower, half(looseAt(3), Section::nest, 7));
}
