#pragma once

#include <benchmark/benchmark.h>
#include <glib.h>
#include <sys/resource.h>
#include <time.h>

#include <atomic>
#include <chrono>
#include <memory>

#include "bench/HistoryFill.hpp"
#include "shell/storage/Storage.hpp"

// The first keystroke of a search after a start, timed alike for the command bar and the history
// page: the filled database file is opened anew (nothing of it read into memory yet, SQLite's page
// cache empty), the search's view is made over the new gateway, and one second after the opening
// the first letter is typed. With the argument 1 the store is asked to prepare its history search
// as soon as it opens, as the launch asks it once its first windows are open; with 0 the first
// search reads what it needs itself, as every start did before. The figure that counts is
// "first_ms", against one frame (16 ms); "first_cpu_ms" is the CPU time of every thread meanwhile
// and "ready_ms" when the storage queue had done with the opening and the preparing. "first_faults"
// counts the memory pages the process touched for the first time meanwhile: on a virtual machine
// each costs tens of microseconds, so a hundred of them take a frame's share.
namespace velmora_bench {

// The CPU time of the whole process so far, every thread counted, in milliseconds.
inline double processCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The minor page faults of the whole process so far.
inline long processMinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// Turns the main context until `done` holds.
template <class Done>
void turnUntil(Done done) {
  while (!done()) g_main_context_iteration(nullptr, TRUE);
}

// Turns the main context until the moment has come, answering what comes back meanwhile.
inline void turnUntilTime(std::chrono::steady_clock::time_point moment) {
  while (std::chrono::steady_clock::now() < moment) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    g_usleep(1000);
  }
}

// Queues a call behind everything the gateway holds so far; the answer turns into the milliseconds
// from `since` to the moment that call ran (negative until then).
inline std::shared_ptr<std::atomic<double>> markQueue(velmora::Storage& storage,
                                                      std::chrono::steady_clock::time_point since) {
  auto reached = std::make_shared<std::atomic<double>>(-1);
  storage.submit<int>(
      velmora::StoragePriority::unspecified, [](velmora::core::Store&) -> velmora::StorageAnswer<int> { return 0; },
      [reached, since](velmora::StorageAnswer<int>) {
        reached->store(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count());
      });
  return reached;
}

// `open` makes the search's view over the new gateway and answers it; the view's `press()` types
// the letter and returns once the answer is shown, and its `report(state)` adds figures of its own.
template <class Open>
void timeFirstKeystroke(benchmark::State& state, Open open) {
  FilledDatabase& database = FilledDatabase::shared();
  for (auto _ : state) {
    const auto opened = std::chrono::steady_clock::now();
    auto storage = database.reopen();
    if (state.range(0) == 1) storage->prepareHistorySearch();
    const auto ready = markQueue(*storage, opened);
    auto view = open(*storage);
    turnUntilTime(opened + std::chrono::seconds(1));

    const double cpu = processCpuMs();
    const long faults = processMinorFaults();
    const auto start = std::chrono::steady_clock::now();
    view->press();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(ms / 1e3);
    state.counters["first_ms"] = ms;
    state.counters["first_cpu_ms"] = processCpuMs() - cpu;
    state.counters["first_faults"] = static_cast<double>(processMinorFaults() - faults);
    state.counters["ready_ms"] = ready->load();
    view->report(state);
  }
}

// The rows of a first-keystroke benchmark: without and with the preparing, one start each.
inline void firstKeystrokeRows(benchmark::internal::Benchmark* rows) {
  rows->ArgName("prepared")->Arg(0)->Arg(1)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
}

}  // namespace velmora_bench
