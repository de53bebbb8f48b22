#include "shell/memory/WorkerSampleTimer.hpp"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

#include "shell/base/WorkerThread.hpp"

namespace velmora::memory {

using Clock = std::chrono::steady_clock;

// What the timer and its job on the worker share.
struct WorkerSampleTimer::Wait {
  std::mutex mutex;
  std::condition_variable wake;
  // The armed firing and when it is due; none once it fired or was disarmed.
  std::function<SampleTimer::Again()> fire;
  Clock::time_point due;
  // Counts armings and disarmings, so that a firing that asks to fire again knows whether the timer
  // was armed anew or disarmed while it ran.
  std::uint64_t changes = 0;
  // Whether a job is on the worker, waiting or firing.
  bool onWorker = false;
  // How long the job stays when nothing is armed; none: it leaves at once.
  std::optional<Clock::time_point> stayUntil;
  // When the job wakes by itself; none while it is not asleep.
  std::optional<Clock::time_point> sleepsUntil;
};

WorkerSampleTimer::WorkerSampleTimer(base::WorkerThread& worker, std::chrono::milliseconds expectedPeriod)
    : worker_(worker), expectedPeriod_(expectedPeriod), wait_(std::make_shared<Wait>()) {}

WorkerSampleTimer::~WorkerSampleTimer() { disarm(); }

void WorkerSampleTimer::arm(std::chrono::milliseconds delay, std::function<Again()> fire) {
  const auto due = Clock::now() + delay;
  {
    std::lock_guard lock(wait_->mutex);
    ++wait_->changes;
    wait_->fire = std::move(fire);
    wait_->due = due;
    if (wait_->onWorker) {
      // A job that sleeps until about then fires it when it wakes: only an arming due well before
      // that wakes it sooner.
      if (!wait_->sleepsUntil || due + lateness < *wait_->sleepsUntil) wait_->wake.notify_all();
      return;
    }
    wait_->onWorker = true;
  }
  ++jobsPosted_;
  worker_.post(base::WorkerThread::Job([wait = wait_, period = expectedPeriod_] {
    std::unique_lock lock(wait->mutex);
    const auto sleepUntil = [&](Clock::time_point until) {
      wait->sleepsUntil = until;
      wait->wake.wait_until(lock, until);
      wait->sleepsUntil.reset();
    };
    for (;;) {
      const auto now = Clock::now();
      if (wait->fire) {
        if (now < wait->due) {
          sleepUntil(wait->due);
          continue;
        }
        auto fire = std::exchange(wait->fire, nullptr);
        const auto firedDue = wait->due;
        const auto changes = wait->changes;
        wait->stayUntil.reset();
        if (period.count() > 0) wait->stayUntil = wait->due + period;
        // Fired without the lock: a disarm meanwhile returns at once, and the firing that began
        // hands on its work as it may.
        lock.unlock();
        const Again again = fire();
        lock.lock();
        if (again && wait->changes == changes) {
          wait->fire = std::move(fire);
          wait->due = firedDue + *again;
        }
        continue;
      }
      if (!wait->stayUntil || now >= *wait->stayUntil) {
        wait->stayUntil.reset();
        wait->onWorker = false;
        return;
      }
      sleepUntil(*wait->stayUntil);
    }
  }));
}

void WorkerSampleTimer::disarm() {
  {
    std::lock_guard lock(wait_->mutex);
    ++wait_->changes;
    wait_->fire = nullptr;
    if (!wait_->onWorker) return;
    wait_->stayUntil.reset();
  }
  wait_->wake.notify_all();
}

std::chrono::nanoseconds WorkerSampleTimer::now() const { return Clock::now().time_since_epoch(); }

}  // namespace velmora::memory
