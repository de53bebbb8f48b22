/*
 * Compares memory use with the budget to give the meter's state and fill, and lists three budgets
 * cut from physical memory by on_grain. Both functions depend only on their arguments and take
 * their texts from memory_figure.
 */
#include "core/rules/memory/MemoryMeter.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "core/rules/memory/BudgetRules.hpp"
#include "core/rules/memory/MemoryFigure.hpp"

namespace velmora_core::memory::meter {

namespace vi = velmora_interface;

vi::MemoryMeter memory_meter(std::uint64_t totalBytes, std::uint64_t budgetBytes) {
  vi::MemoryMeter meter{vi::BudgetState::under, 0.0, memory_figure(totalBytes), memory_figure(budgetBytes)};
  // Past this return and the next one the budget is at least totalBytes and so above zero, which
  // keeps the division below valid.
  if (totalBytes == 0) return meter;
  if (totalBytes > budgetBytes) {
    meter.state = vi::BudgetState::over;
    meter.fill = 1.0;
    return meter;
  }
  if (Wide{totalBytes} * 100 >= Wide{budgetBytes} * 85) meter.state = vi::BudgetState::near;
  meter.fill = std::min(1.0, static_cast<double>(totalBytes) / static_cast<double>(budgetBytes));
  return meter;
}

vi::BudgetChoices budget_choices(std::uint64_t physicalMemoryBytes) {
  vi::BudgetChoices result;
  for (const std::uint64_t divisor : {8u, 4u, 2u}) {
    const std::uint64_t bytes = budget::on_grain(physicalMemoryBytes, divisor);
    result.choices.push_back({bytes, memory_figure(bytes)});
  }
  // Adding half a GiB first rounds to the nearest whole: 15.6 GiB shows as "16 GB".
  const Wide wholeGb = (Wide{physicalMemoryBytes} + (Wide{1} << 29)) / gib;
  result.macFigure = fmt::format("{} GB", static_cast<std::uint64_t>(wholeGb));
  return result;
}

}  // namespace velmora_core::memory::meter
