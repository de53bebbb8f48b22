#pragma once

#include "shell/kit/ControlGeometry.hpp"

namespace velmora::sidebar {

// The frames of the sidebar's parts, top to bottom: the 44-point strip that moves the window (with the
// page buttons at its end), the address field, the tab list, the Downloads row while there are
// downloads, the memory meter and the rest-offer row while an offer stands. A 1-point divider runs down
// the trailing edge.
struct SidebarFrames {
  kit::Rect divider;
  kit::Rect dragArea;
  kit::Rect buttons;
  kit::Rect addressField;
  kit::Rect list;
  kit::Rect downloadsRow;
  kit::Rect meter;
  kit::Rect offerRow;
  bool operator==(const SidebarFrames&) const = default;
};

struct SidebarParts {
  double width = 0;
  double height = 0;
  kit::Size buttons;
  double addressFieldHeight = 32;
  // Zero when the part is absent.
  double downloadsRowHeight = 0;
  double meterHeight = 100;
  bool showsOffer = false;
};

SidebarFrames sidebarFrames(const SidebarParts& parts);

}  // namespace velmora::sidebar
