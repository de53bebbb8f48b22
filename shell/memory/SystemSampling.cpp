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

MemorySampler::RunInBackground onWorker(base::WorkerThread& worker) {
  return [&worker](MemorySampler::Work work, MemorySampler::Work done) {
    worker.post(base::WorkerThread::Job([work = std::move(work), done = std::move(done)]() mutable {
      work();
      // Back to the main thread through the default context; the closure owns itself until it ran.
      auto* reply = new MemorySampler::Work(std::move(done));
      g_main_context_invoke_full(
          nullptr, G_PRIORITY_DEFAULT,
          [](gpointer data) -> gboolean {
            (*static_cast<MemorySampler::Work*>(data))();
            return G_SOURCE_REMOVE;
          },
          reply, [](gpointer data) { delete static_cast<MemorySampler::Work*>(data); });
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
