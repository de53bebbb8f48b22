#pragma once

#include <string>
#include <vector>

#include "shell/storage/LoginGroup.hpp"

namespace velmora::privacy {

// One website data record of a login group's store: the site's name as the engine shows it and the
// names of the kinds of data it keeps, sorted.
struct StoredSite {
  LoginGroup group = LoginGroup::shared();
  std::string site;
  std::vector<std::string> kinds;

  friend bool operator==(const StoredSite&, const StoredSite&) = default;
};

}  // namespace velmora::privacy
