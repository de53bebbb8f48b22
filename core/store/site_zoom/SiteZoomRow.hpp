/*
 * A site paired with its zoom level, which starts at 1.0.
 */
#pragma once

#include <string>

namespace velmora_store::site_zoom {

struct SiteZoomRow {
  std::string site;
  double level = 1.0;
  friend bool operator==(const SiteZoomRow&, const SiteZoomRow&) = default;
};

}  // namespace velmora_store::site_zoom
