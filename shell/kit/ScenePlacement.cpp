#include "shell/kit/ScenePlacement.hpp"

#include <algorithm>

namespace velmora::kit::scene {

std::optional<ArtFit> artFit(const Rect& viewBox, Size bounds) {
  if (bounds.width <= 0 || bounds.height <= 0 || viewBox.width <= 0 || viewBox.height <= 0) return std::nullopt;
  const double s = std::max(bounds.width / viewBox.width, bounds.height / viewBox.height);
  const double left = bounds.width / 2 - viewBox.width * s / 2;
  // A view-box point (x, y) lands at (left + s(x − x0), bottom − s(y0 + h − y)).
  return ArtFit{s, s, s, left - s * viewBox.x, bounds.height - s * (viewBox.y + viewBox.height)};
}

Rect birdFrame(Size bounds) {
  return Rect{bounds.width - kBirdInset * bounds.width - kBirdWidth, bounds.height - kBirdLift - kBirdHeight,
              kBirdWidth, kBirdHeight};
}

}  // namespace velmora::kit::scene
