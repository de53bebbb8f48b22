#pragma once

#include <utility>
#include <vector>

#include "shell/privacy/SavedPermissionEntry.hpp"

namespace velmora::privacy {

// What the saved-permissions list shows: its rows, nothing because it is off screen, a first read
// that has not finished, or the store that could not be read.
struct SavedPermissionsState {
  enum class Kind { rows, hidden, loading, closed };

  Kind kind = Kind::hidden;
  // Only for `rows`.
  std::vector<SavedPermissionEntry> rows;

  static SavedPermissionsState hidden() { return {Kind::hidden, {}}; }
  static SavedPermissionsState loading() { return {Kind::loading, {}}; }
  static SavedPermissionsState closed() { return {Kind::closed, {}}; }
  static SavedPermissionsState listing(std::vector<SavedPermissionEntry> rows) { return {Kind::rows, std::move(rows)}; }

  friend bool operator==(const SavedPermissionsState&, const SavedPermissionsState&) = default;
};

}  // namespace velmora::privacy
