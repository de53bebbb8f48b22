#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "shell/memory/ProcessIdentity.hpp"

namespace velmora::memory {

// The web engine's processes as the web views name them: helper processes and each tab's web
// process, by tab id. Gathered on the main thread.
struct NamedProcesses {
  std::vector<std::int32_t> helpers;
  // Tabs whose process is known by its process id here.
  std::map<std::uint64_t, std::int32_t> tabs;
  // Tabs whose web process reported itself from inside its sandbox; the measuring turns each into a
  // process id only when it matches exactly one of the browser's own descendants.
  std::map<std::uint64_t, ProcessIdentity> reported;

  bool operator==(const NamedProcesses&) const = default;
};

}  // namespace velmora::memory
