#pragma once

#include <optional>
#include <string>
#include <vector>

#include "interface/types/StoreRecords.hpp"
#include "shell/base/Task.hpp"
#include "shell/storage/Nest.hpp"
#include "shell/storage/StorageLoads.hpp"
#include "shell/storage/StorageTime.hpp"
#include "shell/storage/Uuid.hpp"

namespace velmora {

enum class NestLoginsChoice { shared, separate };

// The Nests model's way to the store. Every operation answers on the caller's main context.
class NestStorage {
 public:
  virtual ~NestStorage() = default;

  // Every Nest in the store's order (the store makes a first one named `name` when it has none);
  // nothing when the store is closed or the load failed (the failure is logged).
  virtual base::Task<std::optional<NestsLoad>> firstNest(std::string name, StorageDate now) = 0;
  virtual base::Task<StorageAnswer<Nest>> addNest(std::string name, NestLoginsChoice logins, StorageDate now) = 0;
  virtual base::Task<StorageAnswer<std::vector<Nest>>> importNests(
      std::vector<velmora_interface::ImportNestRecord> nests, std::optional<std::string> replacing,
      StorageDate now) = 0;
  virtual base::Task<StorageAnswer<void>> renameNest(std::string id, std::string name) = 0;
  virtual base::Task<StorageAnswer<Nest>> setNestLogins(std::string id, NestLoginsChoice logins, StorageDate now) = 0;
  virtual base::Task<StorageAnswer<std::vector<Uuid>>> loginGroupIds() = 0;
  // The login groups deleted with the Nest, whose website data the model then removes.
  virtual base::Task<StorageAnswer<std::vector<Uuid>>> deleteNest(std::string id) = 0;
  virtual base::Task<StorageAnswer<std::vector<Uuid>>> forgetKeptLogins(std::string id) = 0;
};

}  // namespace velmora
