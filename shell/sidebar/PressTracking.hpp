#pragma once

#include "shell/kit/ControlGeometry.hpp"

namespace velmora::sidebar {

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

// Whether the point lies in the rectangle, its far edges excluded.
bool contains(const kit::Rect& rect, Point point);

// One mouse press on a sidebar row, from the button going down until it turns into a press, a drag or
// nothing. There is no timer: a press becomes a drag only by moving 4 points from where it started, and
// a click only by releasing inside the row. Points are in one coordinate space (the window's).
class PressTracking {
 public:
  enum class MayDrag { no, yes };
  enum class Outcome { keepTracking, startDrag, press, nothing };

  static constexpr double kDragThreshold = 4;

  PressTracking(Point start, kit::Rect rowFrame, MayDrag mayDrag);

  // A move with the button down: `startDrag` once, when the pointer is first 4 points or more from the
  // start and the row may be dragged; `keepTracking` otherwise (also after the drag started).
  Outcome moved(Point point);
  // The button went up: `press` when no drag started and the pointer is inside the row, else `nothing`.
  Outcome released(Point point);

  Point start() const { return start_; }
  bool isDragging() const { return isDragging_; }

 private:
  Point start_;
  kit::Rect rowFrame_;
  bool mayDrag_;
  bool isDragging_ = false;
};

}  // namespace velmora::sidebar
