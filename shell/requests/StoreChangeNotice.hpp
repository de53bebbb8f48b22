#pragma once

#include <string>

#include "shell/base/Task.hpp"
#include "shell/requests/FailureNotice.hpp"
#include "shell/storage/StorageLoads.hpp"

namespace velmora::requests {

// What the user is told when a change they asked of the store did not happen: what failed, and
// what they still find stored. The reason, in plain words, goes between the two.
struct StoreChangeWords {
  std::string failed;
  std::string stillStored;
};

// Awaits the change and, when it failed, tells the user on the notice's window.
base::Task<void> changeThenTell(base::Task<StorageAnswer<void>> change, FailureNotice notice, StoreChangeWords words);

}  // namespace velmora::requests
