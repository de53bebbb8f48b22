#pragma once

#include <optional>

namespace velmora::nests {

// A rectangle in the container's coordinates, y growing downwards.
struct PanelRect {
  double x = 0, y = 0, width = 0, height = 0;
};

// Where a floating Nest panel stands in its container: 6 points under the anchor (the sidebar's
// Nest header), its leading edge on the anchor's; at 12, 50 without a usable anchor. `maxHeight`
// keeps its bottom 8 points above the container's.
struct PanelPlace {
  double x = 0, y = 0;
  double maxHeight = 0;
  friend bool operator==(const PanelPlace&, const PanelPlace&) = default;
};

PanelPlace panelPlace(const std::optional<PanelRect>& anchor, double containerHeight);

}  // namespace velmora::nests
