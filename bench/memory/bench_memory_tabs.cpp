// What one of the memory sampler's readings costs with many tabs, on real processes: this program
// starts N child processes named as web processes (each holding 8 MB of its own memory, three
// thousand mappings and a share of 4 MB of shared memory) and reads its own tree as the sampler's
// worker does, incrementally. Two readings are timed:
//   steady  a reading while nothing starts or ends (only processes due are read in full)
//   joined  the reading right after a process ended and another started, when the shares of what
//           they mapped move in every other process and each is due to be read in full
// With the argument after:1 a reading reads in full only what fits its time (a quarter of a second)
// and the sampler starts each reading a second after the one before began (a quarter of a second
// after it ended, when it ran late); with after:0 every due process is read in full and each reading
// waits a second after the one before ended, as before. "full" is the number read in full, "cost_ms"
// a reading's wall time (the median), "per_second" the readings a second the sampler keeps at that
// cost. Run it as
//   taskset -c 0,1 build/release/bench/memory/bench_memory_tabs
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "shell/memory/ProcessTree.hpp"

namespace {

using velmora::memory::FigureReading;
using velmora::memory::ProcessTree;
using velmora::memory::ProportionalPolicy;
using Clock = std::chrono::steady_clock;

// The memory every child shares, mapped before the children start.
char* sharedMemory() {
  static char* shared = [] {
    constexpr std::size_t size = 4 << 20;
    auto* memory = static_cast<char*>(::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    std::memset(memory, 1, size);
    return memory;
  }();
  return shared;
}

// A child that looks like a web process to the tree and waits to be ended.
pid_t startTab() {
  char* shared = sharedMemory();
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::prctl(PR_SET_NAME, "WebKitWebProces");
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  constexpr std::size_t own = 8 << 20;
  auto* memory = static_cast<char*>(::mmap(nullptr, own, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
  std::memset(memory, 2, own);
  // Mappings of alternating protection stay apart, as a web process's many libraries and heaps do.
  for (int i = 0; i < 3000; ++i)
    ::mmap(nullptr, 4096, i % 2 ? PROT_READ : PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  volatile char touch = shared[0];
  (void)touch;
  for (;;) ::pause();
}

void endTab(pid_t pid) {
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
}

struct Tabs {
  explicit Tabs(int count) {
    for (int i = 0; i < count; ++i) pids.push_back(startTab());
    // Each child has mapped and touched its memory before the readings begin.
    ::usleep(300000 + 5000 * static_cast<unsigned>(count));
  }
  ~Tabs() {
    for (pid_t pid : pids) endTab(pid);
  }
  // One tab closes and another opens.
  void replaceOne() {
    endTab(pids.front());
    pids.erase(pids.begin());
    pids.push_back(startTab());
    ::usleep(100000);
  }
  std::vector<pid_t> pids;
};

ProportionalPolicy policyFor(const benchmark::State& state) {
  ProportionalPolicy policy;
  if (state.range(1) == 0) policy.readingBudget = std::chrono::hours(1);
  return policy;
}

double timedReading(ProcessTree& tree) {
  const auto start = Clock::now();
  auto read = tree.measure(::getpid(), {}, {});
  benchmark::DoNotOptimize(read);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void report(benchmark::State& state, std::vector<double> costs, double full) {
  std::sort(costs.begin(), costs.end());
  const double median = costs[costs.size() / 2];
  state.counters["cost_ms"] = median;
  state.counters["full"] = full;
  const double period = state.range(1) == 1 ? std::max(1000.0, median + 250.0) : 1000.0 + median;
  state.counters["per_second"] = 1000.0 / period;
}

void BM_SteadyReading(benchmark::State& state) {
  Tabs tabs(static_cast<int>(state.range(0)));
  ProcessTree tree("/proc", ::geteuid(), ProcessTree::defaultReaders(), FigureReading::incremental, policyFor(state));
  (void)timedReading(tree);
  std::vector<double> costs;
  double full = 0;
  for (auto _ : state) {
    costs.push_back(timedReading(tree));
    full += static_cast<double>(tree.lastFullReadings());
  }
  report(state, costs, full / static_cast<double>(costs.size()));
}
BENCHMARK(BM_SteadyReading)
    ->ArgNames({"tabs", "after"})
    ->ArgsProduct({{20, 200}, {0, 1}})
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

void BM_ReadingAfterATabReplaced(benchmark::State& state) {
  Tabs tabs(static_cast<int>(state.range(0)));
  ProcessTree tree("/proc", ::geteuid(), ProcessTree::defaultReaders(), FigureReading::incremental, policyFor(state));
  (void)timedReading(tree);
  (void)timedReading(tree);
  std::vector<double> costs;
  double full = 0;
  for (auto _ : state) {
    state.PauseTiming();
    tabs.replaceOne();
    state.ResumeTiming();
    costs.push_back(timedReading(tree));
    full += static_cast<double>(tree.lastFullReadings());
  }
  report(state, costs, full / static_cast<double>(costs.size()));
}
BENCHMARK(BM_ReadingAfterATabReplaced)
    ->ArgNames({"tabs", "after"})
    ->ArgsProduct({{20, 200}, {0, 1}})
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);

}  // namespace
