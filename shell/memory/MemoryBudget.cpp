#include "shell/memory/MemoryBudget.hpp"

#include "shell/base/Log.hpp"
#include "shell/base/UserDefaults.hpp"
#include "shell/interface/CoreOperations.hpp"

namespace velmora::memory {
namespace {

constexpr log::Logger logger(log::Category::memory);
constexpr std::uint64_t mebibyte = 1'048'576;

}  // namespace

MemoryBudget::MemoryBudget(base::UserDefaults& defaults, std::uint64_t physicalMemory)
    : setting(BudgetSetting{0, physicalMemory}), defaults_(defaults), physicalMemory_(physicalMemory) {
  refresh();
}

void MemoryBudget::refresh() {
  const std::int64_t megabytes = defaults_.integer(settingKey).value_or(0);
  const std::uint64_t budget = core::memoryBudget(megabytes, physicalMemory_);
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
  defaults_.setInteger(settingKey, static_cast<std::int64_t>(*next / mebibyte));
  refresh();
  logger.info("budget: {}", figure.peek());
  onReadNow();
  return "Budget " + figure.peek();
}

}  // namespace velmora::memory
