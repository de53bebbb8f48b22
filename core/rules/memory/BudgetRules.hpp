#pragma once

#include <cstdint>
#include <optional>

#include "interface/types/MemoryRecords.hpp"

// The memory budget: its size from the setting, the lower and raise steps, and the near-budget notice.
namespace velmora_core::memory::budget {

// The step between budgets the buttons offer, and the smallest budget a step gives.
inline constexpr std::uint64_t grain = std::uint64_t{256} << 20;
inline constexpr std::uint64_t smallestStep = std::uint64_t{512} << 20;

// A fraction (1/divisor) of the computer's memory cut down to the grain, at least the smallest
// step: the amounts the first-run setup offers.
std::uint64_t on_grain(std::uint64_t physicalMemoryBytes, std::uint64_t divisor);

// The budget in bytes: unless the user chose whole megabytes, a quarter of the computer's memory
// on the grain, the very figure the first-run setup suggests (and uses when it is skipped).
std::uint64_t memory_budget(std::int64_t settingMb, std::uint64_t physicalMemoryBytes);

// The next budget one grain below or above, or none when no step is possible.
enum class StepDirection { lower, raise };
std::optional<std::uint64_t> budget_step(std::uint64_t budgetBytes, std::uint64_t physicalMemoryBytes,
                                         StepDirection direction);

// Whether use is above 75 % of the budget (exact, in 128 bits).
bool aboveRestLine(std::uint64_t totalBytes, std::uint64_t budgetBytes);

// The near-budget notice after one memory sample.
struct NoticeInput {
  velmora_interface::BudgetState state;
  std::uint64_t totalBytes;
  std::uint64_t budgetBytes;
  bool hasOffer;
  bool answered;
};
velmora_interface::NoticeState budget_notice(const velmora_interface::NoticeState& notice, const NoticeInput& sample);

}  // namespace velmora_core::memory::budget
