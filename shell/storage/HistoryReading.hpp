#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "interface/types/HistoryRecords.hpp"
#include "shell/base/Task.hpp"
#include "shell/storage/HistoryPage.hpp"
#include "shell/storage/StorageLoads.hpp"
#include "shell/storage/StorageTime.hpp"

namespace velmora {

// The history page's, the recent pages' and the history editor's way to the store.
class HistoryReading {
 public:
  virtual ~HistoryReading() = default;

  // Whether a store is open; answers at once.
  virtual bool isOpen() const = 0;
  virtual base::Task<StorageAnswer<storage::HistoryPage>> historyPage(std::string words,
                                                                      std::vector<StorageDate> dayStarts,
                                                                      StorageDate fromDay, StorageDate oldest) = 0;
  virtual base::Task<StorageAnswer<std::vector<velmora_interface::RecentPage>>> recentPages() = 0;
  virtual base::Task<StorageAnswer<void>> removeHistoryItem(std::string url) = 0;
  // Deletes the visits from the date on (all of them without a date) and answers how many went.
  virtual base::Task<StorageAnswer<std::uint64_t>> clearHistory(std::optional<StorageDate> from) = 0;
  virtual base::Task<StorageAnswer<std::uint64_t>> pruneHistory(StorageDate before) = 0;
};

}  // namespace velmora
