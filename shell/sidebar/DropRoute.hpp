#pragma once

#include <cstdint>
#include <variant>

#include "interface/types/TabRecords.hpp"
#include "shell/sidebar/ListRowInput.hpp"

namespace velmora::sidebar {

// What a drop in the sidebar does: a pinned copy dropped among the pinned tabs reorders them; a list
// tab dropped there is pinned at that index; a pinned copy dropped anywhere else is unpinned into that
// place; everything else moves in the window's model.
struct DropRoute {
  struct MovePinned {
    std::uint32_t index;
    bool operator==(const MovePinned&) const = default;
  };
  struct Pin {
    std::uint32_t index;
    bool operator==(const Pin&) const = default;
  };
  struct Unpin {
    velmora_interface::DropPlace place;
    bool operator==(const Unpin&) const = default;
  };
  struct MoveItem {
    bool operator==(const MoveItem&) const = default;
  };
  std::variant<MovePinned, Pin, Unpin, MoveItem> value;
  bool operator==(const DropRoute&) const = default;
};

DropRoute routeDrop(const RowItem& item, bool isPinnedCopy, const velmora_interface::DropPlace& place);

}  // namespace velmora::sidebar
