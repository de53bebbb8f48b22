#pragma once

#include "shell/kit/ControlGeometry.hpp"
#include "shell/kit/Shape.hpp"

namespace velmora::kit {

// Where one row of a table stands in its group's card (a day's visits, a login group's sites): the
// row's size, the device scale, the card's corner radius, and whether the row begins or ends its
// group. Each table's row input adds its own texts to it.
struct CardRow {
  double width = 0;
  double height = 0;
  double scale = kScaleWithoutWindow;
  // The card's corner radius: 14 rounded, 0 flat.
  double radius = 14;
  bool isFirst = false;
  bool isLast = false;
};

// The card's corner radius in a shape: 14 rounded, 0 flat.
constexpr double cardRadius(Shape shape) { return shape == Shape::rounded ? 14 : 0; }

}  // namespace velmora::kit
