/*
 * Writes a byte count as whole megabytes or as gigabytes with two decimals.
 */
#include "core/rules/memory/MemoryFigure.hpp"

#include <fmt/format.h>

namespace velmora_core::memory {

std::string memory_figure(std::uint64_t bytes) {
  // 2047 halves of a MiB are 1023.5 MiB, which would otherwise round to "1024 MB".
  if (bytes / (std::uint64_t{1} << 19) >= 2047) {
    const Wide hundredths = (Wide{bytes} * 100 + (Wide{1} << 29)) / gib;
    return fmt::format("{}.{:02} GB", static_cast<std::uint64_t>(hundredths / 100),
                       static_cast<unsigned>(hundredths % 100));
  }
  return fmt::format("{} MB", (bytes + (std::uint64_t{1} << 19)) / mib);
}

}  // namespace velmora_core::memory
