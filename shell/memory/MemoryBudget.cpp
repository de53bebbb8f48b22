/*
 * Derives the budget in bytes, its wording and the possible steps from one stored setting, and
 * publishes them as observables. A step writes the setting and then goes through the same refresh
 * as an outside change, so the setting stays the single source of the figures.
 */
#include "shell/memory/MemoryBudget.hpp"

#include "shell/base/Follow.hpp"
#include "shell/base/Log.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/settings/Settings.hpp"

namespace velmora::memory {
namespace {

constexpr std::uint64_t mebibyte = 1'048'576;

}  // namespace

MemoryBudget::MemoryBudget(settings::Settings& settings, std::uint64_t physicalMemory)
    : setting(BudgetSetting{0, physicalMemory}), settings_(settings), physicalMemory_(physicalMemory) {
  refresh();
  follower_ = base::follow([this] { return settings_.memoryBudgetMB.get(); }, [this](std::int64_t) { refresh(); },
                           base::FirstValue::skip);
}

void MemoryBudget::refresh() {
  const std::int64_t megabytes = settings_.memoryBudgetMB.peek();
  // The figures follow from the setting alone, and the sampler refreshes before every reading.
  if (computedFor_ == megabytes) return;
  computedFor_ = megabytes;
  const std::uint64_t budget = core::memoryBudget(megabytes, physicalMemory_);
  // Zero bytes used will do, since only the budget's wording is taken from this meter.
  const std::string words = core::memoryMeter(0, budget).budgetFigure;
  const bool lower = core::budgetStep(budget, physicalMemory_, false).has_value();
  const bool raise = core::budgetStep(budget, physicalMemory_, true).has_value();
  setting.set(BudgetSetting{megabytes, physicalMemory_});
  bytes.set(budget);
  figure.set(words);
  canLower.set(lower);
  canRaise.set(raise);
}

std::optional<std::string> MemoryBudget::step(StepDirection direction) {
  auto next = core::budgetStep(bytes.peek(), physicalMemory_, direction == StepDirection::raise);
  if (!next) return std::nullopt;
  // The setting holds whole units, so the division drops any remainder: 1,610,612,736 bytes are
  // stored as 1536.
  settings_.memoryBudgetMB.set(static_cast<std::int64_t>(*next / mebibyte));
  // The log line and the returned sentence read `figure`, so it must be current before them.
  refresh();
  log::memory.info("budget: {}", figure.peek());
  onReadNow();
  return "Budget " + figure.peek();
}

}  // namespace velmora::memory
