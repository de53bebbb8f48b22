#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "shell/memory/ProcessIdentity.hpp"

namespace velmora::memory {

// One of the browser's verified descendants as the browser sees it: its process id here, its pid
// namespace and its id in that namespace (the last number of "NSpid:" in its status), each absent
// when it could not be read.
struct ProcessPlace {
  std::int32_t pid = 0;
  std::optional<std::uint64_t> pidNamespace;
  std::optional<std::int32_t> pidInNamespace;
};

// The descendant a web process's own report names: the one whose namespace is the reported one and
// whose id in it is the reported id. A descendant whose id in its namespace is unknown matches on
// the namespace alone. None when no descendant or more than one matches: a report that could mean
// two processes is not used.
std::optional<std::int32_t> matchReportedProcess(std::span<const ProcessPlace> descendants, ProcessIdentity reported);

}  // namespace velmora::memory
