#pragma once

#include <cstdint>
#include <variant>

#include "interface/types/SessionRecords.hpp"
#include "interface/types/TabRecords.hpp"
#include "shell/browser/TabCounters.hpp"

namespace velmora::browser {

// A list entry as the core sees it: a tab id, or a folder id with its open flag and tab ids.
using ListItem = velmora_interface::ListEntry;
// A row the core shows of a list: a folder id, or a tab id with its indentation.
using ListRow = velmora_interface::ShownRow;
// Places named by the core: in the pinned section, loose in the list, or inside a folder.
using DropPlace = velmora_interface::DropPlace;
using DropTarget = velmora_interface::DropTarget;
// Where a closed tab goes back: into a folder, loose, or among the pinned tabs.
using ReopenPlace = velmora_interface::ReopenPlace;

// What the sidebar drags: a tab or a folder.
struct DragItem {
  struct Tab {
    TabId id;
    friend bool operator==(const Tab&, const Tab&) = default;
  };
  struct Folder {
    FolderId id;
    friend bool operator==(const Folder&, const Folder&) = default;
  };
  std::variant<Tab, Folder> value;
  friend bool operator==(const DragItem&, const DragItem&) = default;
};

}  // namespace velmora::browser
