#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "interface/types/MemoryRecords.hpp"

// Which background tabs an offer to rest holds, and what resting them frees.
namespace velmora_core::memory::budget {

// The fewest candidates, in rest order, whose rest brings use to at most 75 % of the budget.
std::optional<velmora_interface::RestOffer> select_tabs_to_rest(const std::vector<velmora_interface::TabUse>& tabs,
                                                                std::uint64_t unassignedBytes, std::uint64_t totalBytes,
                                                                std::uint64_t budgetBytes);

// Every background tab that may rest, in rest order, whatever the use.
std::optional<velmora_interface::RestOffer> background_tabs_offer(const std::vector<velmora_interface::TabUse>& tabs,
                                                                  std::uint64_t unassignedBytes);

}  // namespace velmora_core::memory::budget
