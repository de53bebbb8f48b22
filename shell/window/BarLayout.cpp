/*
 * Pure arithmetic that turns a bar's width into the places of its controls; it keeps no state and
 * touches no widgets.
 */
#include "shell/window/BarLayout.hpp"

#include <algorithm>

namespace velmora::window {

Span topBarAddress(double barWidth, double buttonsTrailing) {
  // Centred, so the room on the left equals the room on the right.
  const double room = barWidth - 2 * (buttonsTrailing + kAddressGap);
  // With buttons ending at 200, an 800-point bar gives width 376 from x 212.
  const double width = std::clamp(room, 0.0, kAddressPreferredWidth);
  return {(barWidth - width) / 2, width};
}

FindBarPlaces findBarPlaces(double barWidth, double doneWidth) {
  FindBarPlaces places;
  places.done = {barWidth - 12 - doneWidth, doneWidth};
  places.next = {places.done.x - 8 - kFindButtonSize, kFindButtonSize};
  places.previous = {places.next.x - 4 - kFindButtonSize, kFindButtonSize};
  const double boxTrailing = places.previous.x - 4;
  // A 400-point bar with a 50-point Done leaves 254, starting at 12.
  const double width = std::clamp(boxTrailing - 12, 0.0, kFindBoxPreferredWidth);
  places.box = {boxTrailing - width, width};
  return places;
}

}  // namespace velmora::window
