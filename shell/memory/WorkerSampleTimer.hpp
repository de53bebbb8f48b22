#pragma once

#include <memory>

#include "shell/memory/SampleTimer.hpp"

namespace velmora::base {
class WorkerThread;
}

namespace velmora::memory {

// The sampler's timer on the worker that measures: an armed timer waits there and fires there, so
// that a timed reading wakes the main thread only once, with its answer. The worker waits inside a
// job while the timer is armed; disarming ends the wait at once, so that a read asked for meanwhile
// runs without delay. The worker must outlive the timer or be shut down after it.
class WorkerSampleTimer final : public SampleTimer {
 public:
  explicit WorkerSampleTimer(base::WorkerThread& worker);
  ~WorkerSampleTimer() override;
  WorkerSampleTimer(const WorkerSampleTimer&) = delete;
  WorkerSampleTimer& operator=(const WorkerSampleTimer&) = delete;

  void arm(std::chrono::milliseconds delay, std::function<void()> fire) override;
  void disarm() override;
  std::chrono::nanoseconds now() const override;

 private:
  struct Wait;

  base::WorkerThread& worker_;
  std::shared_ptr<Wait> armed_;
};

}  // namespace velmora::memory
