/*
 * Works out the age of the process by subtracting its start time in /proc/self/stat from the
 * monotonic clock, and logs that age beside a stage name, or nothing when it cannot be read.
 */
#include "shell/base/LaunchStage.hpp"

#include <time.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "shell/base/Log.hpp"

namespace velmora::base {

std::optional<std::int64_t> millisecondsSinceProcessStart() {
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC, &now) != 0) return std::nullopt;
  std::ifstream stat("/proc/self/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The command name in parentheses may hold spaces; the start time is the 20th field after it.
  const auto close = text.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  // Skips the parenthesis and the space after it, so the first field read is number 3.
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  for (int index = 3; index <= 22 && fields >> field; ++index) {
    if (index != 22) continue;
    const long ticks = sysconf(_SC_CLK_TCK);
    if (ticks <= 0) return std::nullopt;
    // The field counts clock ticks since boot: at 100 ticks a second, 12345 is 123.45 s, and a
    // clock at 124.00 s gives 550 ms.
    const double started = std::stod(field) / static_cast<double>(ticks);
    const double nowSeconds = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
    return static_cast<std::int64_t>(std::llround((nowSeconds - started) * 1000));
  }
  return std::nullopt;
}

void logLaunchStage(std::string_view stage) {
  if (const auto ms = millisecondsSinceProcessStart()) log::app.notice("launch: {} at {} ms", stage, *ms);
}

}  // namespace velmora::base
