#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "shell/memory/ProcessCounters.hpp"

namespace velmora::memory {

// One process's last proportional footprint (smaps_rollup) and the counters it had then.
struct ProportionalFigure {
  std::uint64_t footprint = 0;
  ProcessCounters counters;
  std::chrono::steady_clock::time_point readAt;
  // The part of its resident shared memory that was its own share then (Pss_Shmem over RssShmem).
  double shmemShare = 1.0;
  // The part of its private memory (anonymous and swapped out) it shared with other processes then,
  // as a process does with a child it forked until either writes to a page.
  std::uint64_t sharedPrivate = 0;
};

// How much an incremental reading may leave unread: how stale a remembered proportional figure may
// grow before the process is read again in full, and how often the machine's processes are listed.
struct ProportionalPolicy {
  // Shares of memory that other processes map, or stop mapping, move without this process's
  // counters moving: a process whose figure such moves could carry beyond the tolerance is read in
  // full at most this often, once the browser's other processes moved enough shared memory since
  // its last reading to do so (see `needsFullReading`). The footprint counts no file pages, and
  // anonymous memory of a process started afresh is its own, so what drifts this way is only the
  // share of shared memory; the largest such moves, a process starting or ending, read every
  // process in full at once. A full reading of a large process costs milliseconds of the kernel's
  // time, which twenty idle tabs would otherwise pay every few seconds.
  std::chrono::milliseconds maxAge{60000};
  // Shared memory mapped or unmapped by the process itself moves its figure by a share of what
  // moved that only a full reading knows; in between it is taken at the share the process had. A
  // change that could leave the figure off by more than this (the change times the larger of that
  // share and the rest), or by more than `shmemFraction` of the figure when that is larger, reads
  // the process again at once. (A page area's buffers come and go a few megabytes at a time in the
  // main process, whose figure is a hundred megabytes.)
  std::uint64_t shmemTolerance = 1ull << 20;
  double shmemFraction = 1.0 / 16;
  // Between whole listings of the machine's processes, which find processes that started, only the
  // browser's own are read again (a new one the web views name is found at once, and one that ended
  // lists them all at once). A whole listing reads every process of the machine, hundreds on a
  // desktop: it was half of an idle browser's reading, once every five seconds.
  std::chrono::milliseconds wholeListingEvery{15000};
  // How long one reading may take before it starts no further full reading. The sampler reads once
  // a second: a reading that would read more in full than fits (two hundred tabs whose figures all
  // grew old at once, or many processes starting among them on a loaded machine) reads the most
  // pressing first, gives the rest a figure from their counters and owes them to a later reading,
  // rather than start the next one late. The time counts from the reading's start, so that listing
  // the processes, which grows with them, is paid from it too.
  std::chrono::milliseconds readingBudget{250};
  // A process whose figure could not stray beyond the tolerance above even if every share of its
  // memory moved (a web process holds a few megabytes of buffers shared with the browser, against a
  // figure of a hundred) is read again only this often, not every `maxAge`: twenty idle tabs would
  // otherwise all be read in full, at once, every minute, for nothing.
  std::chrono::milliseconds boundedMaxAge{600000};
};

// A process a reading would read in full: whether it has no remembered figure to move (a new
// process, or one whose counters cannot be read), and when it was last read in full.
struct DueProcess {
  std::int32_t pid = 0;
  bool unknown = false;
  std::chrono::steady_clock::time_point readAt;
};

// The order in which a reading reads its due processes in full while it has time: every unknown
// one first (its figure from the counters alone is the roughest), then the longest unread.
std::vector<std::int32_t> fullReadingOrder(std::vector<DueProcess> due);

// A footprint from a process's counters alone, for a process not yet read in full: its own memory
// and all of the shared memory it maps, as if it held every share (never less than its figure).
std::uint64_t footprintFromCounters(const ProcessCounters& counters);

// How far a remembered figure could be from the truth, with these counters, through other processes
// alone: the shares of its shared memory moving anywhere between nothing and all of it, and the
// private memory it shared at its reading becoming all its own.
std::uint64_t possibleDrift(const ProportionalFigure& last, const ProcessCounters& now);

// Whether a process needs its proportional figure read again now: it has none, its counters are
// unknown, its own shared memory moved enough to leave the figure beyond the tolerance, or the
// figure is too old. Past `maxAge` a figure is read again only when it could have strayed beyond
// the tolerance: through private memory it shared with a child, or through its share of shared
// memory when others of the browser's processes mapped or let go of shared memory since its reading
// (`othersSharedMoved`, how much in all). The shares of a
// page always add up to the page, so what the others mapped or let go of bounds how far they moved
// the shares of all the rest together. Every figure is read again after `boundedMaxAge`, which
// also bounds what processes outside the browser do to its shares unseen.
bool needsFullReading(const std::optional<ProportionalFigure>& last, const std::optional<ProcessCounters>& now,
                      std::chrono::steady_clock::time_point at, const ProportionalPolicy& policy,
                      std::uint64_t othersSharedMoved);

// The age at which a process whose possible drift is within the tolerance is read again: the
// policy's `boundedMaxAge`, plus up to a tenth of it that follows from its process id.
std::chrono::milliseconds boundedAgeOf(std::int32_t pid, const ProportionalPolicy& policy);

// The footprint now of a process not read in full: its last proportional figure moved by what its
// own private memory (resident anonymous plus swapped out) grew or shrank since, and by its last
// share of what its shared memory did. Anonymous memory of a program that was started afresh
// belongs to it alone, so its proportional share moves byte for byte with the counter.
std::uint64_t movedFootprint(const ProportionalFigure& last, const ProcessCounters& now);

// The share of its resident shared memory a process holds, from the proportional shared memory of
// its reading; the whole of it when either is unknown or nothing is shared.
double shmemShareOf(std::optional<std::uint64_t> proportionalShmem, const ProcessCounters& counters);

// The remembered figures of the browser's processes between readings, on the sampler's worker.
class ProportionalFigures {
 public:
  explicit ProportionalFigures(ProportionalPolicy policy = {}) : policy_(policy) {}

  // Takes a process's counters of this reading, before any is asked whether it is due: a move of
  // its shared memory may make the figures of the others due.
  void noteCounters(std::int32_t pid, const std::optional<ProcessCounters>& now);
  bool isDue(std::int32_t pid, const std::optional<ProcessCounters>& now,
             std::chrono::steady_clock::time_point at) const;
  void record(std::int32_t pid, std::uint64_t footprint, const ProcessCounters& counters,
              std::chrono::steady_clock::time_point at, double shmemShare = 1.0, std::uint64_t sharedPrivate = 0);
  // The footprint of a remembered process with its counters now; none when it is not remembered.
  std::optional<std::uint64_t> footprint(std::int32_t pid, const ProcessCounters& now) const;
  // When the process was last read in full; none when it is not remembered.
  std::optional<std::chrono::steady_clock::time_point> readAt(std::int32_t pid) const;
  // Forgets every process but these (the ones that ended).
  void keepOnly(std::span<const std::int32_t> pids);

 private:
  std::optional<ProportionalFigure> find(std::int32_t pid) const;

  // How much resident shared memory the other processes mapped or let go of since this one's reading.
  std::uint64_t sharedMovedBesides(std::int32_t pid) const;
  // What every process but this one moved of its shared memory since each was first seen, all told.
  std::uint64_t movedByOthers(std::int32_t pid) const;

  struct Remembered {
    ProportionalFigure figure;
    // What every process but this one had moved of its shared memory, all told, at its reading.
    std::uint64_t othersMovedAtReading = 0;
  };
  // Each process's resident shared memory at the last reading, and how much it moved since first
  // seen, both ways counted.
  struct SharedMemory {
    std::uint64_t now = 0;
    std::uint64_t moved = 0;
  };

  ProportionalPolicy policy_;
  std::unordered_map<std::int32_t, Remembered> figures_;
  std::unordered_map<std::int32_t, SharedMemory> shared_;
  // What all processes moved of their shared memory, both ways counted, those that ended included.
  std::uint64_t sharedMovedInAll_ = 0;
};

}  // namespace velmora::memory
