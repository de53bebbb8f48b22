#pragma once

#include <expected>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "interface/types/StoreRecords.hpp"
#include "shell/storage/Nest.hpp"
#include "shell/storage/StorageFailure.hpp"

namespace velmora {

// What a storage operation answers: its value or the failure.
template <class T>
using StorageAnswer = std::expected<T, StorageFailure>;

// The Nests as a load answers them, and whether the store lives in memory.
struct NestsLoad {
  std::vector<Nest> nests;
  bool inMemory = false;
  friend bool operator==(const NestsLoad&, const NestsLoad&) = default;
};

// The pinned tabs as a load answers them, and whether the store lives in memory (also set when
// the load failed on an open store). `failed` tells a load that failed on an open store from one
// that found no pinned tabs: saving over a list that could not be read would delete it.
struct PinnedTabsLoad {
  std::vector<velmora_interface::PinnedTabRecord> tabs;
  bool inMemory = false;
  bool failed = false;
  friend bool operator==(const PinnedTabsLoad&, const PinnedTabsLoad&) = default;
};

// Zoom levels by site (the origin as an address text); a fraction of 100 %.
using SiteZooms = std::map<std::string, double>;

}  // namespace velmora
