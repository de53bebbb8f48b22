#pragma once

#include <cstdint>
#include <vector>

#include "interface/types/TabRecords.hpp"
#include "shell/sidebar/FolderRowView.hpp"
#include "shell/sidebar/TabRowView.hpp"

namespace velmora::sidebar {

// What a drag moves: a tab or a folder, by id.
struct RowItem {
  enum class Kind { tab, folder };
  Kind kind = Kind::tab;
  std::uint64_t id = 0;
  bool operator==(const RowItem&) const = default;
};

// One row the tab list shows: a pinned copy, a folder, or a tab (indented inside an open folder),
// with what the row displays.
struct ListRowInput {
  enum class Kind { pinned, folder, tab };
  Kind kind = Kind::tab;
  std::uint64_t id = 0;
  bool indented = false;
  TabRowContent tab;
  FolderRowContent folder;
};

// The identity of a row for telling whether the list's structure changed: the case, the id, and the
// indentation of a tab or the open state of a folder.
struct RowKey {
  ListRowInput::Kind kind = ListRowInput::Kind::tab;
  std::uint64_t id = 0;
  bool flag = false;
  bool operator==(const RowKey&) const = default;
};

std::vector<RowKey> rowKeys(const std::vector<ListRowInput>& rows);

// The drag row a row stands for: in the pinned section a tab is a pinned row; elsewhere a tab row or a
// folder row, each with the item's id.
velmora_interface::DragRow dragRowOf(const RowItem& item, bool inPinnedSection);

}  // namespace velmora::sidebar
