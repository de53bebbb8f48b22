#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "shell/base/WorkerThread.hpp"
#include "shell/memory/WorkerSampleTimer.hpp"

namespace velmora::memory {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// A firing that does `fire` and leaves the timer spent.
std::function<SampleTimer::Again()> once(std::function<void()> fire) {
  return [fire = std::move(fire)] {
    fire();
    return SampleTimer::Again{};
  };
}

class WorkerSampleTimerTest : public ::testing::Test {
 protected:
  base::WorkerThread worker{"memory-test"};
  WorkerSampleTimer timer{worker};
};

TEST_F(WorkerSampleTimerTest, FiresOnTheWorkerOnceItsDelayHasPassed) {
  std::promise<std::thread::id> firedOn;
  const auto armed = Clock::now();
  timer.arm(100ms, once([&firedOn] { firedOn.set_value(std::this_thread::get_id()); }));
  auto fired = firedOn.get_future();
  ASSERT_EQ(fired.wait_for(10s), std::future_status::ready);
  EXPECT_GE(Clock::now() - armed, 100ms);
  EXPECT_NE(fired.get(), std::this_thread::get_id());
}

// A read asked for while the timer waits must not wait behind it: disarming frees the worker at once.
TEST_F(WorkerSampleTimerTest, DisarmingFreesTheWorkerAtOnceAndNothingFires) {
  std::atomic<int> fired = 0;
  timer.arm(10s, once([&fired] { ++fired; }));
  std::this_thread::sleep_for(20ms);
  timer.disarm();
  std::promise<void> ran;
  const auto posted = Clock::now();
  worker.post(base::WorkerThread::Job([&ran] { ran.set_value(); }));
  ASSERT_EQ(ran.get_future().wait_for(5s), std::future_status::ready);
  EXPECT_LT(Clock::now() - posted, 5s);
  EXPECT_EQ(fired, 0);
}

TEST_F(WorkerSampleTimerTest, ArmingAgainReplacesTheTimerAlreadyArmed) {
  std::atomic<int> first = 0;
  std::promise<void> second;
  timer.arm(10s, once([&first] { ++first; }));
  timer.arm(10ms, once([&second] { second.set_value(); }));
  ASSERT_EQ(second.get_future().wait_for(5s), std::future_status::ready);
  EXPECT_EQ(first, 0);
}

// A reading that found nothing new asks the timer to fire again a period after it was due, without
// the main thread; disarming, or arming anew while it fires, ends that.
TEST_F(WorkerSampleTimerTest, AFiringThatAsksAgainFiresOnceMoreAPeriodAfterItWasDueUntilDisarmed) {
  std::mutex mutex;
  std::vector<Clock::time_point> firings;
  std::promise<void> third;
  const auto armed = Clock::now();
  timer.arm(10ms, [&] {
    std::lock_guard lock(mutex);
    firings.push_back(Clock::now());
    if (firings.size() == 3) third.set_value();
    return SampleTimer::Again{50ms};
  });
  ASSERT_EQ(third.get_future().wait_for(10s), std::future_status::ready);
  timer.disarm();
  std::size_t fired = 0;
  {
    std::lock_guard lock(mutex);
    fired = firings.size();
    EXPECT_GE(firings[2] - armed, 110ms);
  }
  std::this_thread::sleep_for(200ms);
  std::lock_guard lock(mutex);
  EXPECT_EQ(firings.size(), fired);
  EXPECT_EQ(timer.jobsPosted(), 1u);
}

TEST_F(WorkerSampleTimerTest, AnArmingWhileAFiringRunsWinsOverItsAskingAgain) {
  std::atomic<int> first = 0;
  std::promise<void> firing;
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::promise<void> second;
  timer.arm(10ms, [&] {
    if (++first == 1) firing.set_value();
    released.wait();
    return SampleTimer::Again{10ms};
  });
  ASSERT_EQ(firing.get_future().wait_for(10s), std::future_status::ready);
  timer.arm(10ms, once([&second] { second.set_value(); }));
  release.set_value();
  ASSERT_EQ(second.get_future().wait_for(10s), std::future_status::ready);
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(first, 1);
  timer.disarm();
}

// The sampler arms the next reading once the last one has been handed on, about a second after
// the last came due: the job that fired stays for it, and the worker is not woken to take it.
TEST(WorkerSampleTimerStayTest, AJobStaysAfterFiringForAnArmingDueAboutAPeriodLater) {
  base::WorkerThread worker{"memory-test"};
  WorkerSampleTimer timer{worker, 300ms};
  std::vector<std::promise<Clock::time_point>> fired(3);
  const auto start = Clock::now();
  timer.arm(10ms, once([&fired] { fired[0].set_value(Clock::now()); }));
  ASSERT_EQ(fired[0].get_future().wait_for(10s), std::future_status::ready);
  timer.arm(290ms, once([&fired] { fired[1].set_value(Clock::now()); }));
  auto second = fired[1].get_future();
  ASSERT_EQ(second.wait_for(10s), std::future_status::ready);
  EXPECT_GE(second.get() - start, 300ms);
  // Due long before the end of the stay: the job is woken for it.
  timer.arm(10ms, once([&fired] { fired[2].set_value(Clock::now()); }));
  const auto third = Clock::now();
  auto last = fired[2].get_future();
  ASSERT_EQ(last.wait_for(10s), std::future_status::ready);
  EXPECT_LT(last.get() - third, 250ms);
  EXPECT_EQ(timer.jobsPosted(), 1u);
}

TEST(WorkerSampleTimerStayTest, AStayingJobLeavesTheWorkerWhenDisarmedOrWhenItsPeriodHasPassed) {
  base::WorkerThread worker{"memory-test"};
  for (const bool disarm : {true, false}) {
    WorkerSampleTimer timer{worker, disarm ? std::chrono::milliseconds(60s) : std::chrono::milliseconds(200ms)};
    std::promise<void> fired;
    timer.arm(10ms, once([&fired] { fired.set_value(); }));
    ASSERT_EQ(fired.get_future().wait_for(10s), std::future_status::ready);
    if (disarm) timer.disarm();
    std::promise<void> ran;
    worker.post(base::WorkerThread::Job([&ran] { ran.set_value(); }));
    ASSERT_EQ(ran.get_future().wait_for(30s), std::future_status::ready) << (disarm ? "disarmed" : "period");
    // Once gone, the next arming posts a job of its own.
    std::promise<void> again;
    timer.arm(10ms, once([&again] { again.set_value(); }));
    ASSERT_EQ(again.get_future().wait_for(10s), std::future_status::ready);
    EXPECT_EQ(timer.jobsPosted(), 2u);
    timer.disarm();
  }
}

}  // namespace
}  // namespace velmora::memory
