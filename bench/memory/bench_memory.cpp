// One full reading of the process tree, as the memory sampler's worker does it once a second:
// listing /proc, walking the descendants and reading each member's smaps_rollup. The fake tree has
// the shape of a browser with 20 web views: 20 web processes, each inside two sandbox launchers,
// a network process, and 300 other processes of the machine. The real reading measures this
// benchmark's own tree on the machine's /proc. The last benchmark times the core's figures of such
// a reading, which the worker works out for every reading that differs from the last. Read the
// medians with
//   bench_memory --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>
#include <glib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "shell/memory/MemoryBudget.hpp"
#include "shell/memory/MemoryFigures.hpp"
#include "shell/memory/ProcessTree.hpp"

namespace {

using velmora::memory::ProcessTree;

constexpr std::int32_t app = 1000;

void addProcess(const std::filesystem::path& root, std::int32_t pid, const std::string& name, std::int32_t parent,
                uid_t user) {
  auto dir = root / std::to_string(pid);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "status")
      << "Name:\t" << name << "\nUmask:\t0022\nState:\tS (sleeping)\nTgid:\t" << pid << "\nNgid:\t0\nPid:\t" << pid
      << "\nPPid:\t" << parent << "\nTracerPid:\t0\nUid:\t" << user << '\t' << user << '\t' << user << '\t' << user
      << "\nGid:\t100\t100\t100\t100\nVmPeak:\t 2000000 kB\nVmRSS:\t  200000 kB\nThreads:\t20\n";
  std::ofstream(dir / "smaps_rollup")
      << "55d0c0000000-7ffd00000000 ---p 00000000 00:00 0  [rollup]\nRss: 200000 kB\nPss: 150000 kB\n"
         "Pss_Dirty: 90000 kB\nPss_Anon: 80000 kB\nPss_File: 60000 kB\nPss_Shmem: 10000 kB\n"
         "Shared_Clean: 50000 kB\nPrivate_Dirty: 90000 kB\nSwap: 0 kB\nSwapPss: 0 kB\nLocked: 0 kB\n";
}

std::filesystem::path makeTree() {
  char* made = g_dir_make_tmp("velmora-bench-XXXXXX", nullptr);
  std::filesystem::path root = made;
  g_free(made);
  const uid_t us = ::geteuid();
  addProcess(root, 1, "systemd", 0, 0);
  for (std::int32_t other = 2; other < 302; ++other) addProcess(root, other, "worker", 1, other % 2 ? 0 : us);
  addProcess(root, app, "velmora", 1, us);
  addProcess(root, app + 1, "WebKitNetworkPr", app, us);
  for (std::int32_t view = 0; view < 20; ++view) {
    std::int32_t launcher = 2000 + view * 3;
    addProcess(root, launcher, "bwrap", app, us);
    addProcess(root, launcher + 1, "bwrap", launcher, us);
    addProcess(root, launcher + 2, "WebKitWebProces", launcher + 1, us);
  }
  return root;
}

void BM_ReadFakeTreeOfTwentyViews(benchmark::State& state) {
  // Removed when the program ends.
  static const struct Tree {
    std::filesystem::path root = makeTree();
    ~Tree() {
      std::error_code ignored;
      std::filesystem::remove_all(root, ignored);
    }
  } fake;
  ProcessTree tree(fake.root, ::geteuid());
  for (auto _ : state) {
    auto read = tree.measure(app, {}, {});
    benchmark::DoNotOptimize(read);
  }
}
BENCHMARK(BM_ReadFakeTreeOfTwentyViews)->Unit(benchmark::kMillisecond);

void BM_ReadOwnTree(benchmark::State& state) {
  ProcessTree tree("/proc", ::geteuid());
  for (auto _ : state) {
    auto read = tree.measure(::getpid(), {}, {});
    benchmark::DoNotOptimize(read);
  }
}
BENCHMARK(BM_ReadOwnTree)->Unit(benchmark::kMillisecond);

// The figures the core works out of one reading with 20 tabs, as the worker does for every reading
// that differs from the last: the application, the network process, 20 web processes and the 100
// sandbox helpers around them.
void BM_FiguresOfATwentyTabReading(benchmark::State& state) {
  velmora::memory::MemoryRead read;
  read.appPID = app;
  std::vector<std::int32_t> coalition;
  for (std::int32_t pid = app; pid < app + 122; ++pid) {
    read.processes.push_back({pid, std::uint64_t(pid) * 100000});
    coalition.push_back(pid);
  }
  read.coalition = coalition;
  for (std::uint64_t tab = 1; tab <= 20; ++tab) read.tabs.emplace(tab, app + 1 + static_cast<std::int32_t>(tab));
  const velmora::memory::BudgetSetting setting{0, 8ull << 30};
  for (auto _ : state) {
    auto figures = velmora::memory::MemoryFigures::make(read, setting);
    benchmark::DoNotOptimize(figures);
  }
}
BENCHMARK(BM_FiguresOfATwentyTabReading)->Unit(benchmark::kMicrosecond);

}  // namespace
