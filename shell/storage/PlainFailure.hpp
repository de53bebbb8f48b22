#pragma once

#include <string>

#include "shell/storage/StorageFailure.hpp"

namespace velmora {

// Why a change to the store did not happen, as a sentence for the user rather than the log: the
// disk being full, the database being read-only or damaged, the store not being open.
std::string plainFailure(const StorageFailure& failure);

}  // namespace velmora
