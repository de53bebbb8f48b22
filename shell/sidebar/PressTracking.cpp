/*
 * Follows the pointer through one press: moved() can start a drag once, and released() reports a
 * press only if no drag began.
 */
#include "shell/sidebar/PressTracking.hpp"

#include <cmath>

namespace velmora::sidebar {

bool contains(const kit::Rect& rect, Point point) {
  return point.x >= rect.x && point.x < rect.x + rect.width && point.y >= rect.y && point.y < rect.y + rect.height;
}

PressTracking::PressTracking(Point start, kit::Rect rowFrame, MayDrag mayDrag)
    : start_(start), rowFrame_(rowFrame), mayDrag_(mayDrag == MayDrag::yes) {}

PressTracking::Outcome PressTracking::moved(Point point) {
  if (isDragging_ || !mayDrag_) return Outcome::keepTracking;
  // The distance is a straight line from the start: 3 across and 3 down is about 4.24, enough for
  // a drag.
  if (std::hypot(point.x - start_.x, point.y - start_.y) < kDragThreshold) return Outcome::keepTracking;
  isDragging_ = true;
  return Outcome::startDrag;
}

PressTracking::Outcome PressTracking::released(Point point) {
  return !isDragging_ && contains(rowFrame_, point) ? Outcome::press : Outcome::nothing;
}

}  // namespace velmora::sidebar
