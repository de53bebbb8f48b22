/*
 * Computes the frames from the parts' sizes alone: the address field is placed from the top, the
 * offer row, meter and Downloads row from the bottom, and the list gets the height left between
 * them, never less than zero.
 */
#include "shell/sidebar/SidebarLayout.hpp"

#include <algorithm>

namespace velmora::sidebar {

SidebarFrames sidebarFrames(const SidebarParts& parts) {
  SidebarFrames f;
  const double edge = std::max(0.0, parts.width - 1);
  f.divider = {edge, 0, std::min(1.0, parts.width), parts.height};
  f.dragArea = {0, 0, edge, 44};
  f.buttons = {edge - 8 - parts.buttons.width, 22 - parts.buttons.height / 2, parts.buttons.width,
               parts.buttons.height};
  f.addressField = {8, 44, std::max(0.0, edge - 16), parts.addressFieldHeight};
  const double inner = std::max(0.0, edge - 16);
  // The offer row sits 8 above the bottom; the meter 4 above it, or 8 above the bottom without it.
  f.offerRow = {8, parts.height - 8 - 32, inner, 32};
  // With a height of 600, the meter ends at 556 when an offer row starts at 560, and at 592
  // without one.
  const double meterBottom = parts.showsOffer ? f.offerRow.y - 4 : parts.height - 8;
  f.meter = {8, meterBottom - parts.meterHeight, inner, parts.meterHeight};
  const double listTop = f.addressField.y + f.addressField.height + 8;
  double listBottom = f.meter.y;
  if (parts.downloadsRowHeight > 0) {
    f.downloadsRow = {8, f.meter.y - 4 - parts.downloadsRowHeight, inner, parts.downloadsRowHeight};
    listBottom = f.downloadsRow.y;
  }
  f.list = {0, listTop, edge, std::max(0.0, listBottom - listTop)};
  return f;
}

}  // namespace velmora::sidebar
