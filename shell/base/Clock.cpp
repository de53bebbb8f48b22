/*
 * Reads the system's clocks with clock_gettime.
 */
#include "shell/base/Clock.hpp"

#include <time.h>

namespace velmora::base {

std::int64_t SystemClock::wallMilliseconds() const {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  // Rounded down, also before 1970.
  const std::int64_t milliseconds = static_cast<std::int64_t>(now.tv_nsec) / 1'000'000;
  // tv_nsec counts forward even before 1970: half a millisecond before it is -1 s and 999'500'000
  // ns, so -1000 + 999 = -1.
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + milliseconds;
}

std::chrono::nanoseconds SystemClock::continuous() const {
  timespec now{};
  clock_gettime(CLOCK_BOOTTIME, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace velmora::base
