#pragma once

#include <string>
#include <vector>

#include "interface/types/TabRecords.hpp"

// Bringing a window's copies of the pinned tabs in line with the app's pinned list.
namespace velmora_core::pinned {

// One slot per distinct pinned key in pinned order, keeping the first free copy of it or making one;
// the copies no pinned tab keeps are gone.
velmora_interface::CopiesSynced sync_copies(const std::vector<std::string>& pinned,
                                            const std::vector<velmora_interface::PinnedCopy>& copies);

}  // namespace velmora_core::pinned
