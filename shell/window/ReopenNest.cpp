/*
 * Prefers the tab's old Nest when it exists under a non-empty ID, else returns the shown one
 * unchecked.
 */
#include "shell/window/ReopenNest.hpp"

namespace velmora::window {

std::string reopenNestID(const std::string& closedIn, bool closedInExists, const std::string& shown) {
  return closedInExists && !closedIn.empty() ? closedIn : shown;
}

}  // namespace velmora::window
