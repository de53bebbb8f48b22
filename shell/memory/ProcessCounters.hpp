#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora::memory {

// The kernel's running counters of one process's memory, in bytes, as /proc/<pid>/status gives
// them. Reading them costs next to nothing, unlike the proportional figures of smaps_rollup, which
// the kernel works out page by page.
struct ProcessCounters {
  // Resident anonymous memory ("RssAnon"): the process's own, not shared with other processes.
  std::uint64_t anon = 0;
  // Resident shared memory ("RssShmem"), counted whole here and in every process that maps it.
  std::uint64_t shmem = 0;
  // Swapped-out memory ("VmSwap").
  std::uint64_t swap = 0;

  bool operator==(const ProcessCounters&) const = default;
};

// The counters of a status text; none when a line is missing (a kernel thread, or a process that is
// ending and has no memory left).
std::optional<ProcessCounters> countersFromStatus(std::string_view text);

}  // namespace velmora::memory
