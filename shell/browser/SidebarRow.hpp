#pragma once

#include <variant>

#include "shell/browser/Folder.hpp"
#include "shell/browser/Tab.hpp"

namespace velmora::browser {

// One row the sidebar draws: a pinned copy, a folder, or a tab (indented inside an open folder).
struct SidebarRow {
  struct Pinned {
    TabRef tab;
    friend bool operator==(const Pinned&, const Pinned&) = default;
  };
  struct FolderRow {
    Folder folder;
    friend bool operator==(const FolderRow&, const FolderRow&) = default;
  };
  struct TabRow {
    TabRef tab;
    bool indented = false;
    friend bool operator==(const TabRow&, const TabRow&) = default;
  };
  std::variant<Pinned, FolderRow, TabRow> value;
  friend bool operator==(const SidebarRow&, const SidebarRow&) = default;
};

}  // namespace velmora::browser
