#pragma once

#include <string>

#include "shell/browser/Url.hpp"

namespace velmora::sidebar {

// One pinned tab of the application, the same in every window and Nest.
struct PinnedTab {
  // Upper-case UUID, new whenever a pinned tab is made (pin, add, reopen).
  std::string key;
  browser::Url url;
  // Empty when no title is known.
  std::string title;
  bool operator==(const PinnedTab&) const = default;
};

}  // namespace velmora::sidebar
