#pragma once

#include <sigc++/connection.h>

#include "shell/memory/MemorySampler.hpp"
#include "shell/memory/SampleTimer.hpp"

namespace velmora::base {
class WorkerThread;
}

namespace velmora::memory {

// The sampler's timer on the GLib main loop of the main thread.
class GLibSampleTimer final : public SampleTimer {
 public:
  GLibSampleTimer() = default;
  ~GLibSampleTimer() override;
  GLibSampleTimer(const GLibSampleTimer&) = delete;
  GLibSampleTimer& operator=(const GLibSampleTimer&) = delete;

  void arm(std::chrono::milliseconds delay, std::function<void()> fire) override;
  void disarm() override;
  std::chrono::nanoseconds now() const override;

 private:
  sigc::connection connection_;
};

// Runs the measuring on `worker` and hands the answer back to the default main context. The
// worker must outlive the sampler's reads or be shut down first (a dropped job answers nothing).
MemorySampler::RunInBackground onWorker(base::WorkerThread& worker);

// Measures this process's tree under /proc, reading each process's proportional figures in full
// only when a process came or went, its own shared memory moved or its figure is a minute old, and
// only as many as fit a quarter of a second; in between each figure follows the process's own memory
// counters every second. Each reading's cost goes to the debug log.
MemorySampler::Measure systemMeasure();

}  // namespace velmora::memory
