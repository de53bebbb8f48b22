#include "shell/memory/WorkerSampleTimer.hpp"

#include <condition_variable>
#include <mutex>

#include "shell/base/WorkerThread.hpp"

namespace velmora::memory {

// One arming's wait, shared by the timer and the job that waits on the worker.
struct WorkerSampleTimer::Wait {
  std::mutex mutex;
  std::condition_variable wake;
  bool disarmed = false;
};

WorkerSampleTimer::WorkerSampleTimer(base::WorkerThread& worker) : worker_(worker) {}

WorkerSampleTimer::~WorkerSampleTimer() { disarm(); }

void WorkerSampleTimer::arm(std::chrono::milliseconds delay, std::function<void()> fire) {
  disarm();
  auto wait = std::make_shared<Wait>();
  armed_ = wait;
  const auto due = std::chrono::steady_clock::now() + delay;
  worker_.post(base::WorkerThread::Job([wait, due, fire = std::move(fire)] {
    std::unique_lock lock(wait->mutex);
    if (wait->wake.wait_until(lock, due, [&wait] { return wait->disarmed; })) return;
    // Fired under the lock: a disarm either comes first and nothing fires, or waits until the work
    // has been handed on.
    fire();
  }));
}

void WorkerSampleTimer::disarm() {
  const auto wait = std::exchange(armed_, nullptr);
  if (!wait) return;
  {
    std::lock_guard lock(wait->mutex);
    wait->disarmed = true;
  }
  wait->wake.notify_all();
}

std::chrono::nanoseconds WorkerSampleTimer::now() const { return std::chrono::steady_clock::now().time_since_epoch(); }

}  // namespace velmora::memory
