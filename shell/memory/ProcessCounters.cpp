/*
 * Gets a process's memory counters in one of two ways: in full from its status text, or from the
 * shorter statm text with the last status counters filling in what statm leaves out. The second
 * way gives none whenever its conditions fail, and the caller then falls back to the status text.
 */
#include "shell/memory/ProcessCounters.hpp"

#include <sys/sysinfo.h>

#include <algorithm>
#include <array>

#include "shell/memory/ProcText.hpp"

namespace velmora::memory {

std::optional<ProcessCounters> countersFromStatus(std::string_view text) {
  ProcessCounters counters;
  for (auto [key, into] : {std::pair{"RssAnon", &counters.anon}, std::pair{"RssShmem", &counters.shmem},
                           std::pair{"VmSwap", &counters.swap}}) {
    auto value = procField(text, key);
    if (!value) return std::nullopt;
    auto kilobytes = leadingNumber<std::uint64_t>(*value);
    if (!kilobytes) return std::nullopt;
    *into = *kilobytes * 1024;
  }
  return counters;
}

namespace {

// The first `count` blank-separated fields of a line; none when it has fewer.
template <std::size_t count>
std::optional<std::array<std::string_view, count>> leadingFields(std::string_view line) {
  std::array<std::string_view, count> fields;
  for (auto& field : fields) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string_view::npos) return std::nullopt;
    line.remove_prefix(start);
    const std::size_t end = std::min(line.find_first_of(" \t\n"), line.size());
    field = line.substr(0, end);
    line.remove_prefix(end);
  }
  return fields;
}

}  // namespace

SwapUse machineSwapUse() {
  // Every page swapped out holds a slot of swap space until it is read back or freed.
  struct sysinfo machine {};
  // A failed call counts as swap in use, which makes `countersFromStatm` decline rather than
  // assume a swap figure of 0.
  if (::sysinfo(&machine) != 0) return SwapUse::some;
  return machine.freeswap < machine.totalswap ? SwapUse::some : SwapUse::none;
}

std::optional<ProcessCounters> countersFromStatm(std::string_view statm, std::string_view statmAtStatus,
                                                 const ProcessCounters& atStatus, SwapUse swap,
                                                 std::uint64_t pageSize) {
  if (swap != SwapUse::none || atStatus.swap != 0) return std::nullopt;
  // size resident shared text lib data dt, in pages.
  const auto now = leadingFields<3>(statm);
  const auto before = leadingFields<3>(statmAtStatus);
  // The shared field is compared as text with its value at the last status read; if it moved, the
  // old `shmem` may no longer hold.
  if (!now || !before || (*now)[2] != (*before)[2]) return std::nullopt;
  const auto resident = leadingNumber<std::uint64_t>((*now)[1]);
  const auto shared = leadingNumber<std::uint64_t>((*now)[2]);
  if (!resident || !shared || *shared > *resident) return std::nullopt;
  // With 1200 resident and 300 shared pages of 4096 bytes, `anon` is 900 * 4096 = 3686400 bytes;
  // the check above keeps the subtraction from wrapping below zero.
  return ProcessCounters{(*resident - *shared) * pageSize, atStatus.shmem, 0};
}

}  // namespace velmora::memory
