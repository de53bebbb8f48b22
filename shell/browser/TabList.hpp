#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "shell/browser/Entry.hpp"
#include "shell/browser/ListTypes.hpp"

namespace velmora::browser {

// One Nest's tab list in a window: loose tabs and folders in sidebar order, and the active tab,
// which may also name one of the window's pinned copies.
class TabList {
 public:
  std::vector<Entry> entries;
  std::optional<TabId> activeTabID;

  // Every tab in list order, each folder's tabs (open or closed) in the folder's place.
  std::vector<TabRef> tabs() const;
  std::vector<Folder> folders() const;
  std::vector<ListItem> items() const;
  std::optional<std::size_t> folderIndex(FolderId id) const;
  // The index of the folder entry holding the tab; none when it is loose or absent.
  std::optional<std::size_t> folderIndexHolding(TabId id) const;
  // The tab with the id, loose or in a folder; null when absent.
  TabRef findTab(TabId id) const;
  Folder* findFolder(FolderId id);
  const Folder* findFolder(FolderId id) const;

  // Takes the tab out (a folder it leaves stays, also when empty); null when absent.
  TabRef removeTab(TabId id);
  // Right after the other tab, inside its folder when it lies in one; appended when it is absent.
  void insertAfter(TabRef tab, TabId other);
  // At a loose or in-folder place, indexes lowered to the end; false, changing nothing, for a
  // pinned place or a folder the list lacks.
  bool insertAt(TabRef tab, const DropPlace& place);
  // The items without the dragged tab (its loose entry and its id in every folder) or folder.
  std::vector<ListItem> itemsWithout(const DragItem& item) const;

  friend bool operator==(const TabList&, const TabList&) = default;
};

// A list's entries as the core sees them.
std::vector<ListItem> listItems(const std::vector<Entry>& entries);

}  // namespace velmora::browser
