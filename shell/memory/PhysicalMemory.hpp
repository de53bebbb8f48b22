#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace velmora::memory {

// The bytes of the cgroup v2 limit `memory.max` holds, when it is a number ("max" means none).
std::optional<std::uint64_t> cgroupLimit(std::string_view memoryMaxText);

// The memory the budget is computed from: the machine's physical memory, lowered to the limit of
// the cgroup the program runs in when that limit is a number. `procSelfCgroup` is the text of
// /proc/self/cgroup; `cgroupRoot` the folder the cgroup v2 hierarchy is mounted on. Both are
// parameters so that tests can hand in their own.
std::uint64_t budgetMemory(std::uint64_t physical, std::string_view procSelfCgroup,
                           const std::filesystem::path& cgroupRoot);

// The same, for this process on this machine: sysconf's physical pages, /proc/self/cgroup and
// /sys/fs/cgroup. Read once at start.
std::uint64_t systemBudgetMemory();

}  // namespace velmora::memory
