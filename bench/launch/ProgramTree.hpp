#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

// A browser program's process tree as the memory sampler reads it: every web and network process
// of the engine with its proportional footprint (Pss_Anon + Pss_Shmem + SwapPss), and the total.
namespace velmora_bench {

struct ProgramTree {
  std::map<std::int32_t, std::uint64_t> web;
  std::set<std::int32_t> network;
  std::uint64_t total = 0;

  // The tree under the program whose process is `pid`.
  static ProgramTree of(std::int32_t pid);
};

// A process's short name, as /proc/<pid>/comm gives it; empty once it has ended.
std::string processName(std::int32_t pid);

double megabytes(std::uint64_t bytes);

}  // namespace velmora_bench
