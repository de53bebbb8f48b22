/*
 * Turns saved answers into list rows: the core words and orders them, and each row's strings are
 * moved into an entry in that same order.
 */
#include "shell/privacy/SavedPermissionEntry.hpp"

#include "shell/interface/CoreOperations.hpp"

namespace velmora::privacy {

std::vector<SavedPermissionEntry> savedPermissionEntries(const std::vector<velmora_interface::SavedPermission>& saved) {
  std::vector<SavedPermissionEntry> entries;
  for (auto& row : velmora::core::savedPermissionRows(saved)) {
    entries.push_back({std::move(row.site), row.kind, row.answer, std::move(row.host), std::move(row.kindName),
                       std::move(row.spoken)});
  }
  return entries;
}

}  // namespace velmora::privacy
