#pragma once

#include <string>

namespace velmora::privacy {

// One site of the website-data list as it is shown and spoken.
struct SiteDataRow {
  std::string site;
  std::string kinds;
  std::string spoken;
  std::string removeSpoken;

  friend bool operator==(const SiteDataRow&, const SiteDataRow&) = default;
};

}  // namespace velmora::privacy
