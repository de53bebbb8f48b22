#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "shell/base/Observable.hpp"
#include "shell/base/Tracker.hpp"

namespace velmora::settings {
class Settings;
}

namespace velmora::memory {

// The stored budget setting and the memory it was computed from.
struct BudgetSetting {
  std::int64_t megabytes = 0;
  std::uint64_t physicalMemory = 0;
  bool operator==(const BudgetSetting&) const = default;
};

enum class StepDirection { lower, raise };

// The amount of memory the browser means to stay under: the setting "memoryBudgetMB" (whole
// megabytes; absent, 0 or negative means the suggested quarter of the memory), worded and stepped by the
// core's rules. One for the program's run; main thread only.
class MemoryBudget {
 public:
  // Follows the setting, also when the settings file is edited by hand.
  MemoryBudget(settings::Settings& settings, std::uint64_t physicalMemory);

  base::Observable<std::string> figure;
  base::Observable<std::uint64_t> bytes{0};
  base::Observable<bool> canLower{false};
  base::Observable<bool> canRaise{false};
  base::Observable<BudgetSetting> setting;

  // Asks the sampler for a fresh sample; a no-op until the application connects it.
  std::function<void()> onReadNow = [] {};

  // Recomputes every figure from the stored setting.
  void refresh();
  // Moves the budget one step and answers the sentence to announce, or nothing when no step
  // exists in that direction.
  std::optional<std::string> step(StepDirection direction);

  std::uint64_t physicalMemory() const { return physicalMemory_; }

 private:
  settings::Settings& settings_;
  std::uint64_t physicalMemory_;
  // The setting the figures were last worked out for.
  std::optional<std::int64_t> computedFor_;
  std::optional<base::Tracker> follower_;
};

}  // namespace velmora::memory
