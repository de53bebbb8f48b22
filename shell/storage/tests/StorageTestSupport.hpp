#pragma once

#include <memory>
#include <string>
#include <vector>

#include "shell/base/LogRecorder.hpp"
#include "shell/base/Task.hpp"
#include "shell/storage/Storage.hpp"
#include "shell/storage/StorageOpening.hpp"

namespace velmora::testing {

inline StorageDate at(std::int64_t milliseconds) { return dateFromMilliseconds(milliseconds); }

template <class T>
T run(base::Task<T> task) {
  return base::runUntilDone(std::move(task));
}

// A gateway with a store in memory, opened as the first item on its queue; answers once the
// opening has run.
inline std::unique_ptr<Storage> storageInMemory(std::int64_t nowMs = 1'700'000'000'000) {
  StorageOpeningPlan plan{StorageLocation::memory, at(nowMs), at(0), at(0), ""};
  auto storage = StorageOpening::open(plan, nullptr);
  run(storage->loginGroupIds());
  return storage;
}

// A gateway whose opening failed: it never gets a store.
inline std::unique_ptr<Storage> closedStorage() {
  return std::make_unique<Storage>([](StoreSlot&) {});
}

// The "storage" lines recorded so far.
inline std::vector<std::string> storageLines(const log::LogRecorder& recorder) { return recorder.messages("storage"); }

}  // namespace velmora::testing
