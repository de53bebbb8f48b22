/*
 * Copies the browser model's tabs and folders into plain inputs for the list, and translates
 * dragged items between the list's form and the model's. `listRowInputs` walks the rows in model
 * order and fills each input through `tabRowContent` or `folderRowContent`.
 */
#include "shell/sidebar/SidebarRows.hpp"

#include <algorithm>

namespace velmora::sidebar {

TabRowContent tabRowContent(const browser::Tab& tab, browser::MemoryFigures figures) {
  TabRowContent content;
  content.title = tab.title();
  content.isResting = tab.restState.get() == browser::RestState::resting;
  content.tile =
      tab.isInternal() ? browser::TabTile::mark() : browser::TabTile::letter(browser::tileLetter(content.title));
  content.figure = tab.figure(figures);
  return content;
}

FolderRowContent folderRowContent(const browser::Folder& folder, browser::MemoryFigures figures) {
  FolderRowContent content;
  content.name = folder.name;
  content.isOpen = folder.isOpen;
  // A folder rests when it has tabs and every one of them rests; a waking tab does not.
  content.isResting = !folder.tabs.empty() && std::all_of(folder.tabs.begin(), folder.tabs.end(), [](const auto& tab) {
    // A null tab counts as not resting. The test for an empty folder is needed because `all_of`
    // answers true when there is nothing to check.
    return tab && tab->restState.get() == browser::RestState::resting;
  });
  content.figure = browser::folderFigure(folder, figures);
  return content;
}

std::vector<ListRowInput> listRowInputs(const std::vector<browser::SidebarRow>& rows, browser::MemoryFigures figures) {
  std::vector<ListRowInput> out;
  out.reserve(rows.size());
  for (const browser::SidebarRow& row : rows) {
    ListRowInput input;
    if (const auto* pinned = std::get_if<browser::SidebarRow::Pinned>(&row.value)) {
      // A row whose tab is gone is left out, here and for plain tabs below, so the result can be
      // shorter than `rows` and its indexes need not match.
      if (!pinned->tab) continue;
      input.kind = ListRowInput::Kind::pinned;
      input.id = pinned->tab->id;
      input.tab = tabRowContent(*pinned->tab, figures);
    } else if (const auto* folder = std::get_if<browser::SidebarRow::FolderRow>(&row.value)) {
      input.kind = ListRowInput::Kind::folder;
      input.id = folder->folder.id;
      input.folder = folderRowContent(folder->folder, figures);
    } else if (const auto* tab = std::get_if<browser::SidebarRow::TabRow>(&row.value)) {
      if (!tab->tab) continue;
      input.kind = ListRowInput::Kind::tab;
      input.id = tab->tab->id;
      input.indented = tab->indented;
      input.tab = tabRowContent(*tab->tab, figures);
    }
    out.push_back(std::move(input));
  }
  return out;
}

// Every kind other than a folder becomes a model tab; the id is carried over unchanged.
browser::DragItem modelItem(const RowItem& item) {
  if (item.kind == RowItem::Kind::folder) return browser::DragItem{browser::DragItem::Folder{item.id}};
  return browser::DragItem{browser::DragItem::Tab{item.id}};
}

RowItem rowItem(const browser::DragItem& item) {
  if (const auto* folder = std::get_if<browser::DragItem::Folder>(&item.value)) {
    return {RowItem::Kind::folder, folder->id};
  }
  // `std::get` throws if the item holds neither a folder nor a tab, so a new kind of drag item
  // needs a branch of its own here.
  return {RowItem::Kind::tab, std::get<browser::DragItem::Tab>(item.value).id};
}

}  // namespace velmora::sidebar
