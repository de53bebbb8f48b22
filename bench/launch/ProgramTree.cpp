/*
 * Sums the footprints of a program and its descendants, and sorts the engine's processes into web
 * and network ones by their short names.
 */
#include "bench/launch/ProgramTree.hpp"

#include <unistd.h>

#include <fstream>

#include "shell/memory/ProcessTree.hpp"

namespace velmora_bench {

std::string processName(std::int32_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

double megabytes(std::uint64_t bytes) { return static_cast<double>(bytes) / 1e6; }

ProgramTree ProgramTree::of(std::int32_t pid) {
  ProgramTree tree;
  auto [read, failure] = velmora::memory::ProcessTree("/proc", ::geteuid()).measure(pid, {});
  for (const auto& process : read.processes) {
    const std::uint64_t bytes = process.footprint.value_or(0);
    tree.total += bytes;
    const std::string name = processName(process.pid);
    // The kernel cuts comm to 15 characters, so "WebKitWebProcess" reads "WebKitWebProces"; a
    // prefix match still finds it.
    if (name.starts_with("WebKitWebProc")) tree.web[process.pid] = bytes;
    if (name.starts_with("WebKitNetwork")) tree.network.insert(process.pid);
  }
  return tree;
}

}  // namespace velmora_bench
