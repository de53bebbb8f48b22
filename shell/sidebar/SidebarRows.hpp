#pragma once

#include <vector>

#include "shell/browser/BrowserModel.hpp"
#include "shell/sidebar/ListRowInput.hpp"

// The window model's sidebar rows as the tab list shows them. Reading a tab's title, figure or rest
// state here registers with the observation that runs the list's update.
namespace velmora::sidebar {

TabRowContent tabRowContent(const browser::Tab& tab, browser::MemoryFigures figures);
FolderRowContent folderRowContent(const browser::Folder& folder, browser::MemoryFigures figures);
std::vector<ListRowInput> listRowInputs(const std::vector<browser::SidebarRow>& rows, browser::MemoryFigures figures);

browser::DragItem modelItem(const RowItem& item);
RowItem rowItem(const browser::DragItem& item);

}  // namespace velmora::sidebar
