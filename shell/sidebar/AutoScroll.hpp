#pragma once

namespace velmora::sidebar {

// Scrolling the list while a dragged row nears its edges: the 16 points at the visible top and bottom
// and everything beyond them. Positions are in document coordinates.
inline constexpr double kAutoScrollZone = 16;
// Periodic steps while the pointer stays in a zone, in milliseconds.
inline constexpr int kAutoScrollPeriodMs = 50;

// Points to scroll per step: negative upwards, positive downwards, 0 outside the zones; a quarter of the
// distance into the zone, between 2 and 40 points.
double autoScrollSpeed(double visibleTop, double visibleBottom, double y);

// The visible top after scrolling by `delta`, kept between the document's top and its last screenful.
double scrolledTop(double documentHeight, double visibleHeight, double visibleTop, double delta);

}  // namespace velmora::sidebar
