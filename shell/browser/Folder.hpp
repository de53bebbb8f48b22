#pragma once

#include <optional>
#include <string>
#include <vector>

#include "shell/browser/Tab.hpp"

namespace velmora::browser {

// A folder of a window's tab list: holds tabs only, never folders.
struct Folder {
  FolderId id = 0;
  std::string name;
  bool isOpen = true;
  std::vector<TabRef> tabs;
  // Upper-case UUID naming the folder in saved sessions.
  std::string sessionKey;

  friend bool operator==(const Folder&, const Folder&) = default;
};

// The folder's figure in the sidebar: the core's figure of its tabs' memory (counted only when
// figures are shown) and rest states.
std::optional<std::string> folderFigure(const Folder& folder, MemoryFigures figures);

}  // namespace velmora::browser
