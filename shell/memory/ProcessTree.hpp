#pragma once

#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/memory/MemoryRead.hpp"
#include "shell/memory/NamedProcesses.hpp"
#include "shell/memory/ReadError.hpp"
#include "shell/memory/ReportedProcessMatch.hpp"

namespace velmora::memory {

// Whether a process the browser started belongs to the browser itself (the web engine's helper
// processes and the sandbox launchers they run inside) or is a program it started for the user.
enum class ChildKind { browserHelper, userProgram };

// Decides by the process's short name as /proc/<pid>/status gives it (at most 15 characters).
ChildKind childKind(std::string_view name);

// The footprint of one process from its smaps_rollup text: Pss_Anon + Pss_Shmem + SwapPss, in
// bytes. Answers nothing when none of the three lines is present.
std::optional<std::uint64_t> footprintFromRollup(std::string_view text);

// Reads the browser's processes under a /proc folder (a parameter so that tests can hand it a fake
// tree). Touches no shell state: call it on a worker thread, never on the main thread.
class ProcessTree {
 public:
  // `readers`: how many threads at most read the processes' figures at once.
  ProcessTree(std::filesystem::path procRoot, uid_t user, unsigned readers = defaultReaders())
      : root_(std::move(procRoot)), user_(user), readers_(std::max(readers, 1u)) {}

  // Up to four, as far as the machine has cores.
  static unsigned defaultReaders();

  // The application and its descendants of the same user, walking through the web engine's
  // helpers and their sandbox launchers but not into programs started for the user. The
  // application comes first.
  std::expected<std::vector<std::int32_t>, ReadError> members(std::int32_t appPID) const;

  // One reading: the members, each with its footprint. A process that ended is not listed; one
  // that cannot be read is listed without a figure and its failure is answered. When the tree
  // cannot be listed, the application and the named processes are measured and the read is an
  // estimate. `tabs` and `webKitNamed` are passed through to the read.
  std::pair<MemoryRead, std::optional<ReadError>> measure(std::int32_t appPID, std::vector<std::int32_t> webKitNamed,
                                                          std::map<std::uint64_t, std::int32_t> tabs) const;
  // The same reading, where tabs may also be named by their web process's own report: each report
  // becomes the tab's process only when it matches exactly one web process of the tree. Without a
  // tree (an estimate) reports are not used: nothing could vouch for them.
  std::pair<MemoryRead, std::optional<ReadError>> measure(std::int32_t appPID, NamedProcesses named) const;

 private:
  struct Member {
    std::int32_t pid = 0;
    std::string name;
    std::optional<std::int32_t> pidInNamespace;
  };
  std::expected<std::vector<Member>, ReadError> walk(std::int32_t appPID) const;
  std::vector<ProcessPlace> webProcessPlaces(const std::vector<Member>& members) const;
  // Each process's smaps_rollup text or the errno of its failure, in the order given.
  std::vector<std::expected<std::string, int>> readRollups(const std::vector<std::int32_t>& pids) const;

  static constexpr std::size_t minimumPerReader = 8;

  std::filesystem::path root_;
  uid_t user_;
  unsigned readers_;
};

}  // namespace velmora::memory
