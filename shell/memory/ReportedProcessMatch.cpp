/*
 * One pass keeps the first match and gives up at a second, so the order of the descendants does
 * not matter.
 */
#include "shell/memory/ReportedProcessMatch.hpp"

namespace velmora::memory {

std::optional<std::int32_t> matchReportedProcess(std::span<const ProcessPlace> descendants, ProcessIdentity reported) {
  if (reported.pidNamespace == 0 || reported.pidInNamespace < 1) return std::nullopt;
  std::optional<std::int32_t> found;
  for (const ProcessPlace& place : descendants) {
    // An unread namespace is an empty optional, which equals no reported number, so that
    // descendant is skipped.
    if (place.pid < 1 || place.pidNamespace != reported.pidNamespace) continue;
    if (place.pidInNamespace && *place.pidInNamespace != reported.pidInNamespace) continue;
    if (found) return std::nullopt;
    found = place.pid;
  }
  return found;
}

}  // namespace velmora::memory
