#pragma once

#include "shell/storage/HistoryReading.hpp"

namespace velmora::history::testing {

// The encrypted store as it answers on a full disk: SQLite needs room in its journal to delete, so
// every removal fails with SQLITE_FULL while reads go on.
class FullDiskHistory final : public HistoryReading {
 public:
  explicit FullDiskHistory(HistoryReading& store) : store_(store) {}
  bool isOpen() const override { return store_.isOpen(); }
  base::Task<StorageAnswer<storage::HistoryPage>> historyPage(std::string words, std::vector<StorageDate> dayStarts,
                                                              StorageDate fromDay, StorageDate oldest) override {
    return store_.historyPage(std::move(words), std::move(dayStarts), fromDay, oldest);
  }
  base::Task<StorageAnswer<std::vector<velmora_interface::RecentPage>>> recentPages() override {
    return store_.recentPages();
  }
  base::Task<StorageAnswer<void>> removeHistoryItem(std::string) override { co_return full(); }
  base::Task<StorageAnswer<std::uint64_t>> clearHistory(std::optional<StorageDate>) override { co_return full(); }
  base::Task<StorageAnswer<std::uint64_t>> pruneHistory(StorageDate) override { co_return full(); }

 private:
  static std::unexpected<StorageFailure> full() { return std::unexpected(StorageFailure::failed("SQLITE_FULL")); }
  HistoryReading& store_;
};

}  // namespace velmora::history::testing
