/*
 * Computes a floating panel's position and its greatest height.
 */
#include "shell/nests/PanelPlacement.hpp"

#include <algorithm>

namespace velmora::nests {

PanelPlace panelPlace(const std::optional<PanelRect>& anchor, double containerHeight) {
  PanelPlace place;
  if (anchor) {
    place.x = anchor->x;
    place.y = anchor->y + anchor->height + 6;
  } else {
    place.x = 12;
    place.y = 50;
  }
  // Without an anchor, a container 600 high gives 600 - 8 - 50 = 542; below 58 it gives 0.
  place.maxHeight = std::max(0.0, containerHeight - 8 - place.y);
  return place;
}

}  // namespace velmora::nests
