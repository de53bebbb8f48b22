#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "interface/types/TabRecords.hpp"

// What dropping a dragged tab or folder on each half of each sidebar row does.
namespace velmora_core::drag {

// Where one shown row of the list lies in the model: its top-level entry and, for a tab shown
// inside a folder, the folder and the tab's index among the folder's tabs.
struct RowPlace {
  std::uint32_t entry{};
  std::optional<std::uint64_t> folder{};
  std::uint32_t indexInFolder{};
};

// The places of the rows `shown_rows` gives for these entries, in row order, and for each entry the
// index of the first row after it.
struct RowPlaces {
  std::vector<RowPlace> rows;
  std::vector<std::uint32_t> nextRow;
};
RowPlaces row_places(const std::vector<velmora_interface::ListEntry>& entries,
                     const std::vector<velmora_interface::ShownRow>& rows);

// One target per row in sidebar order: the pinned heading, the pinned copies, the Nest header, the
// rows the list shows and the end row.
std::vector<velmora_interface::DropTarget> drop_places(const std::vector<velmora_interface::ListEntry>& entries,
                                                       const std::vector<std::uint64_t>& pinned,
                                                       const std::optional<std::uint64_t>& active,
                                                       const velmora_interface::DragSource& source);

}  // namespace velmora_core::drag
