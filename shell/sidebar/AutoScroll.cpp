/*
 * Works out how fast a drag near an edge scrolls, and where that scrolling stops.
 */
#include "shell/sidebar/AutoScroll.hpp"

#include <algorithm>

namespace velmora::sidebar {

double autoScrollSpeed(double visibleTop, double visibleBottom, double y) {
  // With the top at 100, y = 96 is 20 into the zone and gives -5; y = 112 is 4 in and gives -2,
  // the slowest step.
  if (const double above = visibleTop + kAutoScrollZone - y; above > 0) return -std::clamp(above / 4, 2.0, 40.0);
  if (const double below = y - (visibleBottom - kAutoScrollZone); below > 0) return std::clamp(below / 4, 2.0, 40.0);
  return 0;
}

double scrolledTop(double documentHeight, double visibleHeight, double visibleTop, double delta) {
  // A document shorter than the view has a limit of 0, so it stays at the top.
  return std::min(std::max(0.0, documentHeight - visibleHeight), std::max(0.0, visibleTop + delta));
}

}  // namespace velmora::sidebar
