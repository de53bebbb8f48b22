#pragma once

#include <string>

namespace velmora::browser {

// One of the application's pinned tabs, shared by every window: its key, address and title.
struct PinnedTab {
  std::string key;
  std::string url;
  std::string title;
  friend bool operator==(const PinnedTab&, const PinnedTab&) = default;
};

}  // namespace velmora::browser
