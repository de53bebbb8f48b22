#pragma once

#include <optional>
#include <string>
#include <vector>

#include "interface/types/HistoryRecords.hpp"
#include "shell/storage/StorageTime.hpp"

namespace velmora::storage {

// One visit as the history page lists it.
struct HistoryEntry {
  std::string url;
  std::string title;
  StorageDate visited;
  friend bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};

struct HistoryDay {
  StorageDate start;
  std::vector<HistoryEntry> entries;
  friend bool operator==(const HistoryDay&, const HistoryDay&) = default;
};

// One page of history: its days, newest first, and where the next page starts (nothing when
// nothing older is left).
struct HistoryPage {
  std::vector<HistoryDay> days;
  std::optional<StorageDate> next;

  static HistoryPage fromRecord(const velmora_interface::HistoryPageRecord& record);

  friend bool operator==(const HistoryPage&, const HistoryPage&) = default;
};

}  // namespace velmora::storage
