#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace velmora::memory {

// What was read from the operating system in one sample, before the core has seen it.
struct MemoryRead {
  struct Process {
    std::int32_t pid = 0;
    // Bytes of proportional footprint; absent when the process could not be measured.
    std::optional<std::uint64_t> footprint;
    bool operator==(const Process&) const = default;
  };

  std::vector<Process> processes;
  std::int32_t appPID = 0;
  // The browser's process tree; absent when it could not be read, which makes the sample an
  // estimate.
  std::optional<std::vector<std::int32_t>> coalition;
  // Helper processes the web views named, without duplicates.
  std::vector<std::int32_t> webKitNamed;
  // The web process serving each tab, by tab id.
  std::map<std::uint64_t, std::int32_t> tabs;

  bool operator==(const MemoryRead&) const = default;
};

}  // namespace velmora::memory
