#pragma once

#include <string>
#include <vector>

#include "interface/types/PageRequestRecords.hpp"

namespace velmora::privacy {

// One row of the saved-permissions list: a site's remembered answer for one kind, with the core's
// words for showing and speaking it.
struct SavedPermissionEntry {
  // The site key the answer belongs to.
  std::string site;
  velmora_interface::PermissionKind kind{};
  velmora_interface::PermissionAnswer answer{};
  // The site and the kind as the row shows them, and the row as spoken.
  std::string host;
  std::string kindName;
  std::string spoken;

  friend bool operator==(const SavedPermissionEntry&, const SavedPermissionEntry&) = default;
};

// The rows of the saved answers, worded and ordered by the core.
std::vector<SavedPermissionEntry> savedPermissionEntries(const std::vector<velmora_interface::SavedPermission>& saved);

}  // namespace velmora::privacy
