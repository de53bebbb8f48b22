#pragma once

#include <optional>
#include <vector>

#include "interface/types/StoreRecords.hpp"
#include "shell/base/Task.hpp"
#include "shell/storage/StorageLoads.hpp"

namespace velmora {

// The pinned tabs' way to the store.
class PinnedTabStoring {
 public:
  virtual ~PinnedTabStoring() = default;

  // Nothing when the store is closed; an empty list (flagged in memory) after another failure.
  virtual base::Task<std::optional<PinnedTabsLoad>> pinnedTabs() = 0;
  virtual base::Task<StorageAnswer<void>> savePinnedTabs(std::vector<velmora_interface::PinnedTabRecord> list) = 0;
};

}  // namespace velmora
