/*
 * Turns the memory setting into a byte budget, moves that budget along a 256 MiB grid and works
 * out the near-budget notice. No state is held here: budget_notice takes the previous notice and
 * one sample and returns the next notice. An earlier answer lasts while aboveRestLine holds and is
 * forgotten once use falls to 75 % of the budget or lower.
 */
#include "core/rules/memory/BudgetRules.hpp"

#include <algorithm>

#include "core/rules/memory/MemoryFigure.hpp"

namespace velmora_core::memory::budget {

namespace vi = velmora_interface;

std::uint64_t on_grain(std::uint64_t physicalMemoryBytes, std::uint64_t divisor) {
  return std::max(physicalMemoryBytes / divisor / grain * grain, smallestStep);
}

std::uint64_t memory_budget(std::int64_t settingMb, std::uint64_t physicalMemoryBytes) {
  if (settingMb <= 0) return on_grain(physicalMemoryBytes, 4);
  // 2^44 MiB is 2^64 bytes, so from here on the multiplication below would wrap; the budget
  // saturates instead.
  if (settingMb >= (std::int64_t{1} << 44)) return maxBytes;
  return static_cast<std::uint64_t>(settingMb) * mib;
}

std::optional<std::uint64_t> budget_step(std::uint64_t budgetBytes, std::uint64_t physicalMemoryBytes,
                                         StepDirection direction) {
  if (direction == StepDirection::raise) {
    const std::uint64_t floor = budgetBytes / grain * grain;
    // The comparison comes before the addition so that the sum can't wrap. From 600 MiB, the floor
    // is 512 MiB and the next step 768 MiB.
    std::uint64_t next = floor > maxBytes - grain ? maxBytes : floor + grain;
    next = std::max(next, smallestStep);
    if (next > budgetBytes && next <= physicalMemoryBytes) return next;
    return std::nullopt;
  }
  if (budgetBytes == 0) return std::nullopt;
  // Taking off one byte makes a budget already on the grain move a whole step: 1024 MiB gives 768
  // MiB.
  const std::uint64_t below = std::min(budgetBytes - 1, physicalMemoryBytes);
  if (below < smallestStep) return std::nullopt;
  return below / grain * grain;
}

bool aboveRestLine(std::uint64_t totalBytes, std::uint64_t budgetBytes) {
  return Wide{totalBytes} * 100 > Wide{budgetBytes} * 75;
}

vi::NoticeState budget_notice(const vi::NoticeState& notice, const NoticeInput& sample) {
  using State = vi::BudgetState;
  const bool above = aboveRestLine(sample.totalBytes, sample.budgetBytes);
  const vi::NoticeState prompt = sample.hasOffer && sample.state != State::under
                                     ? vi::NoticeState{vi::NoticeState::Showing{}}
                                     : vi::NoticeState{vi::NoticeState::Ready{}};
  const auto* answeredBefore = std::get_if<vi::NoticeState::Answered>(&notice.value);
  const auto answeredWith = [](State s) { return vi::NoticeState{vi::NoticeState::Answered{s}}; };

  if (sample.answered) {
    if (!above) return vi::NoticeState{vi::NoticeState::Ready{}};
    // Use above 75 % may still have the state under, so an answer counts as at least near.
    // std::max relies on the order of the enumerators' values.
    State greatest = std::max(State::near, sample.state);
    if (answeredBefore) greatest = std::max(greatest, answeredBefore->state);
    return answeredWith(greatest);
  }
  if (!answeredBefore) return prompt;
  if (!above) return vi::NoticeState{vi::NoticeState::Ready{}};
  // Climbing from near to over brings the notice back once.
  if (answeredBefore->state == State::near && sample.state == State::over) return prompt;
  return answeredWith(std::max(answeredBefore->state, sample.state));
}

}  // namespace velmora_core::memory::budget
