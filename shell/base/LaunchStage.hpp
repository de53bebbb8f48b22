#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora::base {

// Whole milliseconds since this process started, from the kernel's record of its start; none when
// it cannot be read.
std::optional<std::int64_t> millisecondsSinceProcessStart();

// Logs that launch reached a stage, with the time since the process started, so that the log tells
// where a slow launch spent its time ("launch: <stage> at <ms> ms").
void logLaunchStage(std::string_view stage);

}  // namespace velmora::base
