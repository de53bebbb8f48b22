/*
 * Derives comparable keys from the displayed rows and maps a dragged item to its drag row.
 */
#include "shell/sidebar/ListRowInput.hpp"

namespace velmora::sidebar {

std::vector<RowKey> rowKeys(const std::vector<ListRowInput>& rows) {
  std::vector<RowKey> keys;
  keys.reserve(rows.size());
  for (const ListRowInput& row : rows) {
    // A pinned row's flag stays false, whatever its indentation. Closing folder 7 turns its flag
    // from true to false, while a new name leaves the key equal.
    const bool flag = row.kind == ListRowInput::Kind::tab      ? row.indented
                      : row.kind == ListRowInput::Kind::folder ? row.folder.isOpen
                                                               : false;
    keys.push_back({row.kind, row.id, flag});
  }
  return keys;
}

velmora_interface::DragRow dragRowOf(const RowItem& item, bool inPinnedSection) {
  using velmora_interface::DragRow;
  // Folders are decided first, so `inPinnedSection` matters only for tabs.
  if (item.kind == RowItem::Kind::folder) return DragRow{DragRow::Folder{item.id}};
  return inPinnedSection ? DragRow{DragRow::Pinned{item.id}} : DragRow{DragRow::Tab{item.id}};
}

}  // namespace velmora::sidebar
