/*
 * Works out the wait before the next automatic check.
 */
#include "shell/updates/engine/UpdateSchedule.hpp"

#include <algorithm>

namespace velmora::updates {

std::chrono::milliseconds nextCheckDelay(StorageDate now, std::optional<StorageDate> lastCheck,
                                         std::chrono::milliseconds earliest) {
  std::chrono::milliseconds due{0};
  if (lastCheck) {
    const StorageDate last = std::min(*lastCheck, now);
    // Twenty hours after a check this gives 4 hours; after thirty it gives minus 6, which
    // `earliest` then replaces.
    due = std::chrono::duration_cast<std::chrono::milliseconds>(last + checkInterval - now);
  }
  return std::clamp(std::max(due, earliest), std::chrono::milliseconds{0}, std::max(checkInterval, earliest));
}

}  // namespace velmora::updates
