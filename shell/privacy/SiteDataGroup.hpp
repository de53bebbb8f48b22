#pragma once

#include <string>
#include <vector>

#include "shell/privacy/SiteDataRow.hpp"
#include "shell/storage/LoginGroup.hpp"

namespace velmora::privacy {

// The sites of one login group in the website-data list, under the group's heading.
struct SiteDataGroup {
  LoginGroup group = LoginGroup::shared();
  std::string heading;
  std::vector<SiteDataRow> rows;

  friend bool operator==(const SiteDataGroup&, const SiteDataGroup&) = default;
};

}  // namespace velmora::privacy
