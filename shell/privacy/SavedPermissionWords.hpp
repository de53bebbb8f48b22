#pragma once

#include <string>

namespace velmora::privacy {

// The fixed words of the saved-permissions list: a row's three choices, the empty list and the list
// when the store did not open.
struct SavedPermissionWords {
  std::string allowed;
  std::string notAllowed;
  std::string askNextTime;
  std::string empty;
  std::string closed;

  // The core's words.
  static SavedPermissionWords fromCore();

  friend bool operator==(const SavedPermissionWords&, const SavedPermissionWords&) = default;
};

}  // namespace velmora::privacy
