#pragma once

#include <string>
#include <vector>

#include "interface/types/PageRequestRecords.hpp"
#include "shell/base/Task.hpp"
#include "shell/storage/StorageLoads.hpp"
#include "shell/storage/StorageTime.hpp"

namespace velmora {

// The saved-permissions list's way to the store.
class SavedPermissionStoring {
 public:
  virtual ~SavedPermissionStoring() = default;

  // Every remembered answer, by site and then kind.
  virtual base::Task<StorageAnswer<std::vector<velmora_interface::SavedPermission>>> savedPermissions() = 0;
  // A queued write; a failure, and a closed store, are logged.
  virtual void rememberPermission(std::string site, std::vector<velmora_interface::PermissionKind> kinds,
                                  velmora_interface::PermissionAnswer answer, StorageDate now) = 0;
  // Forgets the answer once awaited; a failure, and a closed store, are logged and answered, so that
  // the user who asked can be told.
  virtual base::Task<StorageAnswer<void>> forgetPermission(std::string site,
                                                           velmora_interface::PermissionKind kind) = 0;
};

}  // namespace velmora
