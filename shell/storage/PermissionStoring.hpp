#pragma once

#include <map>
#include <string>
#include <vector>

#include "interface/types/PageRequestRecords.hpp"
#include "shell/base/Task.hpp"
#include "shell/storage/StorageLoads.hpp"
#include "shell/storage/StorageTime.hpp"

namespace velmora {

using RememberedAnswers = std::map<velmora_interface::PermissionKind, velmora_interface::PermissionAnswer>;

// The page requests' way to a site's remembered camera and microphone answers.
class PermissionStoring {
 public:
  virtual ~PermissionStoring() = default;

  // The site's answers by kind; a kind that comes twice keeps its first answer.
  virtual base::Task<StorageAnswer<RememberedAnswers>> rememberedPermissions(std::string site) = 0;
  // A queued write; a failure, and a closed store, are logged.
  virtual void rememberPermission(std::string site, std::vector<velmora_interface::PermissionKind> kinds,
                                  velmora_interface::PermissionAnswer answer, StorageDate now) = 0;
};

}  // namespace velmora
