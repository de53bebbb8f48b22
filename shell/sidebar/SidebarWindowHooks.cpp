/*
 * Tells which tab menu items the window can carry out, by testing whether the function behind each
 * item is set.
 */
#include "shell/sidebar/SidebarWindowHooks.hpp"

namespace velmora::sidebar {

bool SidebarWindowHooks::offers(TabMenuItem item) const {
  switch (item) {
    case TabMenuItem::restTab:
      return static_cast<bool>(rest);
    case TabMenuItem::pinTab:
      return static_cast<bool>(pin);
    case TabMenuItem::duplicateTab:
      return static_cast<bool>(duplicate);
    case TabMenuItem::moveToFolder:
      return static_cast<bool>(folders);
    case TabMenuItem::moveToNest:
      // The submenu comes from nests and the move itself goes through toNest, so the item needs
      // both.
      return static_cast<bool>(nests) && static_cast<bool>(toNest);
    case TabMenuItem::copyAddress:
      return static_cast<bool>(copy);
    case TabMenuItem::closeTab:
    case TabMenuItem::closeOtherTabs:
      return static_cast<bool>(close);
  }
  return false;
}

}  // namespace velmora::sidebar
