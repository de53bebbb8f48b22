#pragma once

#include <string>

namespace velmora_store::pinned {

// One pinned tab; its position is its index in the list.
struct PinnedRow {
  std::string key;
  std::string url;
  std::string title;
  friend bool operator==(const PinnedRow&, const PinnedRow&) = default;
};

}  // namespace velmora_store::pinned
