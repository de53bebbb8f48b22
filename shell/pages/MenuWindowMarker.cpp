/*
 * Uses up the menu's mark: cleared before its age is checked, refused at exactly 2 seconds.
 */
#include "shell/pages/MenuWindowMarker.hpp"

namespace velmora::pages {

std::optional<MenuWindow> MenuWindowMarker::take() {
  auto taken = std::exchange(marked_, std::nullopt);
  if (!taken || clock_.continuous() - taken->at >= std::chrono::seconds(2)) return std::nullopt;
  return taken->purpose;
}

}  // namespace velmora::pages
