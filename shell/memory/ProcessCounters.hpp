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

// Whether any swap space of the machine holds pages: while none does, no process has memory
// swapped out.
enum class SwapUse { none, some };
// The machine's, from its count of free swap; "some" when that cannot be read.
SwapUse machineSwapUse();

// A process's counters from its statm text alone, where that tells them: statm gives resident and
// shared (file and shmem) pages, so its anonymous memory is exactly the difference. What statm does
// not split, shared memory and swap, is taken from the counters its status gave when `statmAtStatus`
// was read just before it; that holds only while its shared pages have not moved since and no swap
// space holds pages. None otherwise, when the status must be read.
std::optional<ProcessCounters> countersFromStatm(std::string_view statm, std::string_view statmAtStatus,
                                                 const ProcessCounters& atStatus, SwapUse swap, std::uint64_t pageSize);

}  // namespace velmora::memory
