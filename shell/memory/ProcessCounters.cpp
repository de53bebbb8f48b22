#include "shell/memory/ProcessCounters.hpp"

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

}  // namespace velmora::memory
