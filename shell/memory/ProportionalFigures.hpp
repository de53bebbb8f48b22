#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>

#include "shell/memory/ProcessCounters.hpp"

namespace velmora::memory {

// One process's last proportional footprint (smaps_rollup) and the counters it had then.
struct ProportionalFigure {
  std::uint64_t footprint = 0;
  ProcessCounters counters;
  std::chrono::steady_clock::time_point readAt;
};

// How stale a remembered proportional figure may grow before the process is read again in full.
struct ProportionalPolicy {
  // Shares of memory that other processes map, or stop mapping, move without this process's
  // counters moving: every process is read in full at least this often. (The largest such moves,
  // a process starting or ending, read every process in full at once.)
  std::chrono::milliseconds maxAge{15000};
  // Shared memory mapped or unmapped by the process itself moves every share of it: a change of
  // more than this reads the process again at once.
  std::uint64_t shmemTolerance = 1ull << 20;
};

// Whether a process needs its proportional figure read again now: it has none, the figure is too
// old, its counters are unknown, or its shared memory moved.
bool needsFullReading(const std::optional<ProportionalFigure>& last, const std::optional<ProcessCounters>& now,
                      std::chrono::steady_clock::time_point at, const ProportionalPolicy& policy);

// The footprint now of a process not read in full: its last proportional figure moved by what its
// own private memory (resident anonymous plus swapped out) grew or shrank since. Anonymous memory
// of a program that was started afresh belongs to it alone, so its proportional share moves byte
// for byte with the counter.
std::uint64_t movedFootprint(const ProportionalFigure& last, const ProcessCounters& now);

// The remembered figures of the browser's processes between readings, on the sampler's worker.
class ProportionalFigures {
 public:
  explicit ProportionalFigures(ProportionalPolicy policy = {}) : policy_(policy) {}

  bool isDue(std::int32_t pid, const std::optional<ProcessCounters>& now,
             std::chrono::steady_clock::time_point at) const;
  void record(std::int32_t pid, std::uint64_t footprint, const ProcessCounters& counters,
              std::chrono::steady_clock::time_point at);
  // The footprint of a remembered process with its counters now; none when it is not remembered.
  std::optional<std::uint64_t> footprint(std::int32_t pid, const ProcessCounters& now) const;
  // Forgets every process but these (the ones that ended).
  void keepOnly(std::span<const std::int32_t> pids);

 private:
  std::optional<ProportionalFigure> find(std::int32_t pid) const;

  ProportionalPolicy policy_;
  std::unordered_map<std::int32_t, ProportionalFigure> figures_;
};

}  // namespace velmora::memory
