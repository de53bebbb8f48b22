#include "shell/memory/SystemSampling.hpp"

#include <glib.h>
#include <glibmm/main.h>
#include <unistd.h>

#include "shell/base/WorkerThread.hpp"
#include "shell/memory/ProcessTree.hpp"

namespace velmora::memory {

GLibSampleTimer::~GLibSampleTimer() { disarm(); }

void GLibSampleTimer::arm(std::chrono::milliseconds delay, std::function<void()> fire) {
  disarm();
  connection_ = Glib::signal_timeout().connect(
      [fire = std::move(fire)] {
        fire();
        return false;
      },
      static_cast<unsigned>(delay.count()));
}

void GLibSampleTimer::disarm() { connection_.disconnect(); }

std::chrono::nanoseconds GLibSampleTimer::now() const { return std::chrono::microseconds(g_get_monotonic_time()); }

MemorySampler::RunInBackground onWorker(base::WorkerThread& worker) {
  return [&worker](MemorySampler::Work work, MemorySampler::Work done) {
    worker.post(base::WorkerThread::Job([work = std::move(work), done = std::move(done)]() mutable {
      work();
      // Back to the main thread through the default context; the closure owns itself until it ran.
      // Always queued there: invoking the context directly would run it here, on the worker, whenever
      // the main thread is not inside a main-loop turn at that moment.
      auto* reply = new MemorySampler::Work(std::move(done));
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
    }));
  };
}

MemorySampler::Measure systemMeasure() {
  // One tree for the run, so that each reading reads in full only what moved since the last one.
  // The sampler never runs two reads at once, and every read runs on its one worker.
  auto tree =
      std::make_shared<ProcessTree>("/proc", ::geteuid(), ProcessTree::defaultReaders(), FigureReading::incremental);
  return [tree](NamedProcesses named) { return tree->measure(::getpid(), std::move(named)); };
}

}  // namespace velmora::memory
