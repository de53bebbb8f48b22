#pragma once

#include <optional>

#include "shell/kit/ControlGeometry.hpp"

namespace velmora::kit {

// Where the scene under an empty page area goes, in the view's own coordinates (y down).
namespace scene {

inline constexpr double kBirdWidth = 80;
inline constexpr double kBirdHeight = 60;
// The bird's right edge lies this share of the view's width in from its right edge.
inline constexpr double kBirdInset = 0.09;
inline constexpr double kBirdLift = 14;
// The scene covers this share of the page area's height, along its bottom.
inline constexpr double kHeightShare = 0.7;

// The map from the art's view box onto the view: x' = x × sx + tx, y' = y × sy + ty.
struct ArtFit {
  double scale = 1;
  double sx = 1, sy = 1, tx = 0, ty = 0;
  bool operator==(const ArtFit&) const = default;
};

// The art covers the whole view (the larger of the two scales; what does not fit is clipped), is
// centred horizontally and rests on the view's bottom edge. Nothing for an empty view or view box.
std::optional<ArtFit> artFit(const Rect& viewBox, Size bounds);

// The bird's frame: 80 × 60, its right edge 9 % of the width in from the right, 14 above the bottom.
Rect birdFrame(Size bounds);

}  // namespace scene
}  // namespace velmora::kit
