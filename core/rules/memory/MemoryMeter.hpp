#pragma once

#include <cstdint>

#include "interface/types/MemoryRecords.hpp"

// The sidebar's memory meter and the budgets the first-run setup offers.
namespace velmora_core::memory::meter {

// The meter's state (near from 85 % of the budget, over above it), fill and figures.
velmora_interface::MemoryMeter memory_meter(std::uint64_t totalBytes, std::uint64_t budgetBytes);

// An eighth, a quarter and half of the computer's memory on the budget grain, and the memory itself.
velmora_interface::BudgetChoices budget_choices(std::uint64_t physicalMemoryBytes);

}  // namespace velmora_core::memory::meter
