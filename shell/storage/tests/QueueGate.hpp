#pragma once

#include "shell/base/tests/HeldJob.hpp"
#include "shell/storage/Storage.hpp"

namespace velmora::testing {

// Holds the storage queue at one item until released, so that calls pile up behind it.
class QueueGate : public base::testing::HeldJob {
 public:
  explicit QueueGate(Storage& storage) {
    storage.submit<int>(
        StoragePriority::unspecified,
        [held = work()](core::Store&) -> StorageAnswer<int> {
          held();
          return 0;
        },
        [](StorageAnswer<int>) {});
    waitUntilHeld();
  }
};

}  // namespace velmora::testing
