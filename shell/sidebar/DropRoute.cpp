/*
 * Chooses what a drop does from the row's kind, whether it is a pinned copy, and whether the place
 * is a pinned one.
 */
#include "shell/sidebar/DropRoute.hpp"

namespace velmora::sidebar {

DropRoute routeDrop(const RowItem& item, bool isPinnedCopy, const velmora_interface::DropPlace& place) {
  using velmora_interface::DropPlace;
  // Tested first, so a folder is never pinned: even over a pinned place it yields MoveItem.
  if (item.kind == RowItem::Kind::folder) return DropRoute{DropRoute::MoveItem{}};
  const auto* pinned = std::get_if<DropPlace::Pinned>(&place.value);
  if (isPinnedCopy) {
    if (pinned != nullptr) return DropRoute{DropRoute::MovePinned{pinned->index}};
    return DropRoute{DropRoute::Unpin{place}};
  }
  if (pinned != nullptr) return DropRoute{DropRoute::Pin{pinned->index}};
  return DropRoute{DropRoute::MoveItem{}};
}

}  // namespace velmora::sidebar
