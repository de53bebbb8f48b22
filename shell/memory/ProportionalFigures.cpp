#include "shell/memory/ProportionalFigures.hpp"

#include <algorithm>
#include <unordered_set>

namespace velmora::memory {

namespace {
std::uint64_t difference(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : b - a; }
}  // namespace

bool needsFullReading(const std::optional<ProportionalFigure>& last, const std::optional<ProcessCounters>& now,
                      std::chrono::steady_clock::time_point at, const ProportionalPolicy& policy) {
  if (!last || !now) return true;
  if (at - last->readAt >= policy.maxAge) return true;
  return difference(now->shmem, last->counters.shmem) > policy.shmemTolerance;
}

std::uint64_t movedFootprint(const ProportionalFigure& last, const ProcessCounters& now) {
  const std::uint64_t before = last.counters.anon + last.counters.swap;
  const std::uint64_t after = now.anon + now.swap;
  if (after >= before) return last.footprint + (after - before);
  return last.footprint - std::min(last.footprint, before - after);
}

bool ProportionalFigures::isDue(std::int32_t pid, const std::optional<ProcessCounters>& now,
                                std::chrono::steady_clock::time_point at) const {
  return needsFullReading(find(pid), now, at, policy_);
}

void ProportionalFigures::record(std::int32_t pid, std::uint64_t footprint, const ProcessCounters& counters,
                                 std::chrono::steady_clock::time_point at) {
  figures_[pid] = ProportionalFigure{footprint, counters, at};
}

std::optional<std::uint64_t> ProportionalFigures::footprint(std::int32_t pid, const ProcessCounters& now) const {
  auto last = find(pid);
  if (!last) return std::nullopt;
  return movedFootprint(*last, now);
}

void ProportionalFigures::keepOnly(std::span<const std::int32_t> pids) {
  const std::unordered_set<std::int32_t> kept(pids.begin(), pids.end());
  std::erase_if(figures_, [&](const auto& entry) { return !kept.contains(entry.first); });
}

std::optional<ProportionalFigure> ProportionalFigures::find(std::int32_t pid) const {
  auto it = figures_.find(pid);
  if (it == figures_.end()) return std::nullopt;
  return it->second;
}

}  // namespace velmora::memory
