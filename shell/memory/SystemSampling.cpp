#include "shell/memory/SystemSampling.hpp"

#include <glib.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>

#include "shell/base/Log.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/base/WorkerThread.hpp"
#include "shell/memory/ProcessTree.hpp"

namespace velmora::memory {
namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;

// The processor time the calling thread has used.
std::chrono::nanoseconds threadTime() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

}  // namespace

MemorySampler::RunInBackground onWorker(base::WorkerThread& worker) {
  return [&worker](MemorySampler::Work work, MemorySampler::Work done) {
    auto job = [work = std::move(work), done = std::move(done)]() mutable {
      work();
      const auto worked = std::chrono::steady_clock::now();
      // Back to the main thread through the default context; the closure owns itself until it ran.
      // Always queued there: invoking the context directly would run it here, on the worker, whenever
      // the main thread is not inside a main-loop turn at that moment.
      // What each reading costs the main thread, and how long its answer waited there, goes to the
      // debug log, where the memory benches read it.
      auto* reply = new MemorySampler::Work([done = std::move(done), worked] {
        // The costs are read only for the log: each asks the kernel, every second.
        const bool logged = log::enabled(log::Level::debug);
        const auto started = std::chrono::steady_clock::now();
        const auto cpu = logged ? threadTime() : std::chrono::nanoseconds{};
        {
          // The views that show the new figures re-read them in this turn, not in one more.
          base::TrackerBatch batch;
          done();
        }
        if (logged)
          log::memory.debug("memory: reading handed on after {:.1f} ms in the queue, {:.2f} ms on the main thread",
                            Milliseconds(started - worked).count(), Milliseconds(threadTime() - cpu).count());
      });
      GSource* source = g_idle_source_new();
      g_source_set_priority(source, G_PRIORITY_DEFAULT);
      g_source_set_callback(
          source,
          [](gpointer data) -> gboolean {
            (*static_cast<MemorySampler::Work*>(data))();
            return G_SOURCE_REMOVE;
          },
          reply, [](gpointer data) { delete static_cast<MemorySampler::Work*>(data); });
      g_source_attach(source, nullptr);
      g_source_unref(source);
    };
    // A timed read is handed on by the timer's job on the worker itself, which may stay there for
    // the next firing: it runs there and then, rather than queue behind that job.
    if (worker.isWorkerThread())
      job();
    else
      worker.post(base::WorkerThread::Job(std::move(job)));
  };
}

std::chrono::milliseconds nextReadingBudget(std::chrono::milliseconds current, std::chrono::milliseconds sinceLastStart,
                                            std::chrono::milliseconds floor, std::chrono::milliseconds ceiling) {
  constexpr std::chrono::milliseconds lateBy{50};
  constexpr std::chrono::seconds standstill{5};
  if (sinceLastStart > standstill) return current;
  if (sinceLastStart > MemorySampler::interval + lateBy) return std::max(floor, current / 2);
  return std::min(ceiling, current + floor);
}

MemorySampler::Measure systemMeasure() {
  // One tree for the run, so that each reading reads in full only what moved since the last one.
  // The sampler never runs two reads at once, and every read runs on its one worker.
  auto tree =
      std::make_shared<ProcessTree>("/proc", ::geteuid(), ProcessTree::defaultReaders(), FigureReading::incremental);
  // When the last reading began; the next reading's time follows from it.
  auto lastStart = std::make_shared<std::optional<std::chrono::steady_clock::time_point>>();
  // The program's own id, asked once: the kernel would be asked again on every reading.
  return [tree, lastStart, ceiling = tree->readingBudget(), self = ::getpid()](NamedProcesses named) {
    constexpr std::chrono::milliseconds least{50};
    const auto started = std::chrono::steady_clock::now();
    if (*lastStart)
      tree->setReadingBudget(nextReadingBudget(
          tree->readingBudget(), std::chrono::duration_cast<std::chrono::milliseconds>(started - **lastStart), least,
          ceiling));
    *lastStart = started;
    const bool logged = log::enabled(log::Level::debug);
    const auto cpu = logged ? threadTime() : std::chrono::nanoseconds{};
    auto measured = tree->measure(self, std::move(named));
    if (logged)
      log::memory.debug(
          "memory: reading of {} processes, {} in full, took {:.1f} ms on its worker ({:.1f} ms of CPU), "
          "{} ms allowed",
          measured.first.processes.size(), tree->lastFullReadings(),
          Milliseconds(std::chrono::steady_clock::now() - started).count(), Milliseconds(threadTime() - cpu).count(),
          tree->readingBudget().count());
    return measured;
  };
}

}  // namespace velmora::memory
