#pragma once

#include <vector>

#include "shell/storage/WriteTrouble.hpp"

namespace velmora::testing {

// A record of write trouble that keeps what the user would have been told, for tests of the models
// that report to it.
struct ToldFailures {
  std::vector<StorageFailure> told;
  WriteTrouble trouble{[this](const StorageFailure& failure) {
    told.push_back(failure);
    return true;
  }};
};

}  // namespace velmora::testing
