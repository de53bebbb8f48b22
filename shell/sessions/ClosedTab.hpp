#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velmora::sessions {

// A closed tab, kept so that it can come back where it was with its back and forward list.
struct ClosedTab {
  // The lifetime of the browser model of the window the tab closed in: expired once that window
  // is gone (folder ids mean something only in their own window).
  std::weak_ptr<const void> window;
  // The Nest whose list held the tab; for a pinned copy, the Nest that was on screen.
  std::string nest;
  // The folder that held the tab; none for a loose tab or a pinned copy.
  std::optional<std::uint64_t> folder;
  // The index of the list entry that held the tab (the loose tab, or its folder).
  std::int64_t entryIndex = 0;
  // The tab's index among its folder's tabs; 0 for a loose tab.
  std::int64_t folderIndex = 0;
  // The tab's address as absolute text.
  std::string url;
  std::optional<std::string> title;
  // The page's interaction state, when the window could give one.
  std::optional<std::vector<std::uint8_t>> state;
  // For a pinned copy: its index among the window's pinned copies.
  std::optional<std::int64_t> pinnedIndex;
};

}  // namespace velmora::sessions
