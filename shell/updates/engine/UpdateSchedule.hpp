#pragma once

#include <chrono>
#include <optional>

#include "shell/storage/StorageTime.hpp"

namespace velmora::updates {

// Automatic checks run once a day, the first a short while after launch.
inline constexpr std::chrono::milliseconds checkInterval = std::chrono::hours(24);
inline constexpr std::chrono::milliseconds launchDelay = std::chrono::minutes(2);

// How long from `now` until the next automatic check: a day after the last check, but never
// sooner than `earliest` from now and never later than a day (a last check in the future, after
// the clock was set back, counts as now).
std::chrono::milliseconds nextCheckDelay(StorageDate now, std::optional<StorageDate> lastCheck,
                                         std::chrono::milliseconds earliest);

}  // namespace velmora::updates
