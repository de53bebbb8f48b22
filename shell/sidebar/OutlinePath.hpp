#pragma once

#include <vector>

#include "shell/kit/ControlGeometry.hpp"
#include "shell/sidebar/PressTracking.hpp"

namespace velmora::sidebar {

// The dashed outline of the drop placeholder as separate pieces, so that the dash pattern starts afresh
// on each side and each corner shows one dash centred on its diagonal.
struct OutlinePiece {
  enum class Kind { line, arc };
  Kind kind = Kind::line;
  // A line runs from `from` to `to`.
  Point from;
  Point to;
  // An arc turns around `centre` with `radius` from `startAngle` to `endAngle` (radians, increasing).
  Point centre;
  double radius = 0;
  double startAngle = 0;
  double endAngle = 0;
  bool operator==(const OutlinePiece&) const = default;
};

inline constexpr double kPlaceholderDash = 3;
inline constexpr double kPlaceholderGap = 2;

// The four sides between the corners of radius r = max(0, min(height / 2, width / 2, radius)), then,
// when r > 0, one arc per corner of angle min(first dash / r, π / 2).
std::vector<OutlinePiece> outlinePath(kit::Rect rect, double radius, double firstDash = kPlaceholderDash);

}  // namespace velmora::sidebar
