#pragma once

#include <optional>
#include <string>

#include "shell/storage/StorageFailure.hpp"

namespace velmora {

// Why a damaged database was not repaired: the store's answer, and, when the repaired database is
// in the database's place but could not be opened, the name the damaged file is kept under. The
// next start opens the repaired database then.
struct RepairFailure {
  StorageFailure failure;
  std::optional<std::string> keptName;
};

}  // namespace velmora
