#pragma once

#include <chrono>
#include <cstddef>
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
//
// `fire` runs inside that job. With an expected period, the job stays after firing until the next
// arming, or until the period has passed since the last one came due: an arming that comes due
// about then needs no wake of its own, and the worker wakes once a reading, when it is due. Work
// posted to the worker while the job stays waits for it: disarm first.
class WorkerSampleTimer final : public SampleTimer {
 public:
  explicit WorkerSampleTimer(base::WorkerThread& worker,
                             std::chrono::milliseconds expectedPeriod = std::chrono::milliseconds(0));
  ~WorkerSampleTimer() override;
  WorkerSampleTimer(const WorkerSampleTimer&) = delete;
  WorkerSampleTimer& operator=(const WorkerSampleTimer&) = delete;

  void arm(std::chrono::milliseconds delay, std::function<Again()> fire) override;
  void disarm() override;
  std::chrono::nanoseconds now() const override;

  // How many waiting jobs it has posted to the worker; for tests.
  std::size_t jobsPosted() const { return jobsPosted_; }

  // How late an arming due just before the end of the wait after a firing may fire, rather than
  // wake the worker for it.
  static constexpr std::chrono::milliseconds lateness{5};

 private:
  struct Wait;

  base::WorkerThread& worker_;
  std::chrono::milliseconds expectedPeriod_;
  std::shared_ptr<Wait> wait_;
  std::size_t jobsPosted_ = 0;
};

}  // namespace velmora::memory
