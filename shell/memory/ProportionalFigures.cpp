#include "shell/memory/ProportionalFigures.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace velmora::memory {

namespace {
std::uint64_t difference(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : b - a; }

// How far a figure that holds a share of some shared memory can be from the truth, as a part of that
// memory: its true share lies anywhere from nothing to the whole, so the larger of the share and the rest.
double unknownPartOf(double share) {
  const double clamped = std::clamp(share, 0.0, 1.0);
  return std::max(clamped, 1.0 - clamped);
}
}  // namespace

std::uint64_t possibleDrift(const ProportionalFigure& last, const ProcessCounters& now) {
  const double shared = static_cast<double>(now.shmem) * unknownPartOf(last.shmemShare);
  return static_cast<std::uint64_t>(std::llround(shared)) + last.sharedPrivate;
}

bool needsFullReading(const std::optional<ProportionalFigure>& last, const std::optional<ProcessCounters>& now,
                      std::chrono::steady_clock::time_point at, const ProportionalPolicy& policy,
                      std::uint64_t othersSharedMoved) {
  if (!last || !now) return true;
  const auto tolerance = std::max(
      policy.shmemTolerance, static_cast<std::uint64_t>(static_cast<double>(last->footprint) * policy.shmemFraction));
  // The figure moved by its last share of what the process mapped or let go of itself, which only a
  // full reading knows. The main process unmaps a page area's four-megabyte buffers one by one as
  // pages settle, at a share of one half: each pair of them was a ten-millisecond reading.
  const double ownMoveError =
      static_cast<double>(difference(now->shmem, last->counters.shmem)) * unknownPartOf(last->shmemShare);
  if (ownMoveError > static_cast<double>(tolerance)) return true;
  const auto age = at - last->readAt;
  if (age >= policy.boundedMaxAge) return true;
  if (age < policy.maxAge) return false;
  // The shares of shared memory move only when a process maps or lets go of it. An idle browser's
  // main process shares a hundred megabytes with the display; its full reading, ten milliseconds
  // and more, was half of an idle minute's readings while the others moved a few pages. Private
  // memory shared with a child becomes its own unseen, whatever the others do.
  const std::uint64_t drift = std::min(possibleDrift(*last, *now), last->sharedPrivate + othersSharedMoved);
  return drift > tolerance;
}

std::uint64_t movedFootprint(const ProportionalFigure& last, const ProcessCounters& now) {
  const auto signedDifference = [](std::uint64_t after, std::uint64_t before) {
    return static_cast<double>(after) - static_cast<double>(before);
  };
  const double moved = signedDifference(now.anon + now.swap, last.counters.anon + last.counters.swap) +
                       signedDifference(now.shmem, last.counters.shmem) * last.shmemShare;
  const double footprint = static_cast<double>(last.footprint) + moved;
  return footprint <= 0 ? 0 : static_cast<std::uint64_t>(std::llround(footprint));
}

double shmemShareOf(std::optional<std::uint64_t> proportionalShmem, const ProcessCounters& counters) {
  if (!proportionalShmem || counters.shmem == 0) return 1.0;
  return std::min(1.0, static_cast<double>(*proportionalShmem) / static_cast<double>(counters.shmem));
}

std::vector<std::int32_t> fullReadingOrder(std::vector<DueProcess> due) {
  std::ranges::stable_sort(due, [](const DueProcess& a, const DueProcess& b) {
    if (a.unknown != b.unknown) return a.unknown;
    return a.readAt < b.readAt;
  });
  std::vector<std::int32_t> order;
  order.reserve(due.size());
  for (const DueProcess& process : due) order.push_back(process.pid);
  return order;
}

std::uint64_t footprintFromCounters(const ProcessCounters& counters) {
  return counters.anon + counters.swap + counters.shmem;
}

std::chrono::milliseconds boundedAgeOf(std::int32_t pid, const ProportionalPolicy& policy) {
  // Processes read together (every process is, when one starts or ends) would otherwise all come of
  // age in the same reading; spread over a tenth of the age by process id, they come a few at a time.
  const std::int64_t spread = policy.boundedMaxAge.count() / 10;
  if (spread <= 0) return policy.boundedMaxAge;
  const auto offset = (static_cast<std::int64_t>(pid) * 7919) % spread;
  return policy.boundedMaxAge + std::chrono::milliseconds(offset < 0 ? offset + spread : offset);
}

void ProportionalFigures::noteCounters(std::int32_t pid, const std::optional<ProcessCounters>& now) {
  if (!now) return;
  const auto [shared, first] = shared_.try_emplace(pid, SharedMemory{now->shmem, 0});
  if (first || shared->second.now == now->shmem) return;
  const std::uint64_t moved = difference(now->shmem, shared->second.now);
  shared->second = {now->shmem, shared->second.moved + moved};
  sharedMovedInAll_ += moved;
}

std::uint64_t ProportionalFigures::sharedMovedBesides(std::int32_t pid) const {
  const auto figure = figures_.find(pid);
  if (figure == figures_.end()) return 0;
  return movedByOthers(pid) - figure->second.othersMovedAtReading;
}

std::uint64_t ProportionalFigures::movedByOthers(std::int32_t pid) const {
  const auto own = shared_.find(pid);
  return sharedMovedInAll_ - (own != shared_.end() ? own->second.moved : 0);
}

bool ProportionalFigures::isDue(std::int32_t pid, const std::optional<ProcessCounters>& now,
                                std::chrono::steady_clock::time_point at) const {
  ProportionalPolicy policy = policy_;
  policy.boundedMaxAge = boundedAgeOf(pid, policy_);
  return needsFullReading(find(pid), now, at, policy, sharedMovedBesides(pid));
}

void ProportionalFigures::record(std::int32_t pid, std::uint64_t footprint, const ProcessCounters& counters,
                                 std::chrono::steady_clock::time_point at, double shmemShare,
                                 std::uint64_t sharedPrivate) {
  figures_[pid] =
      Remembered{ProportionalFigure{footprint, counters, at, shmemShare, sharedPrivate}, movedByOthers(pid)};
}

std::optional<std::uint64_t> ProportionalFigures::footprint(std::int32_t pid, const ProcessCounters& now) const {
  auto last = find(pid);
  if (!last) return std::nullopt;
  return movedFootprint(*last, now);
}

std::optional<std::chrono::steady_clock::time_point> ProportionalFigures::readAt(std::int32_t pid) const {
  auto it = figures_.find(pid);
  if (it == figures_.end()) return std::nullopt;
  return it->second.figure.readAt;
}

void ProportionalFigures::keepOnly(std::span<const std::int32_t> pids) {
  const std::unordered_set<std::int32_t> kept(pids.begin(), pids.end());
  std::erase_if(figures_, [&](const auto& entry) { return !kept.contains(entry.first); });
  std::erase_if(shared_, [&](const auto& entry) { return !kept.contains(entry.first); });
}

std::optional<ProportionalFigure> ProportionalFigures::find(std::int32_t pid) const {
  auto it = figures_.find(pid);
  if (it == figures_.end()) return std::nullopt;
  return it->second.figure;
}

}  // namespace velmora::memory
