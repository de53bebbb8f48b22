#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "shell/base/WorkerThread.hpp"
#include "shell/memory/WorkerSampleTimer.hpp"

namespace velmora::memory {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class WorkerSampleTimerTest : public ::testing::Test {
 protected:
  base::WorkerThread worker{"memory-test"};
  WorkerSampleTimer timer{worker};
};

TEST_F(WorkerSampleTimerTest, FiresOnTheWorkerOnceItsDelayHasPassed) {
  std::promise<std::thread::id> firedOn;
  const auto armed = Clock::now();
  timer.arm(100ms, [&firedOn] { firedOn.set_value(std::this_thread::get_id()); });
  auto fired = firedOn.get_future();
  ASSERT_EQ(fired.wait_for(10s), std::future_status::ready);
  EXPECT_GE(Clock::now() - armed, 100ms);
  EXPECT_NE(fired.get(), std::this_thread::get_id());
}

// A read asked for while the timer waits must not wait behind it: disarming frees the worker at once.
TEST_F(WorkerSampleTimerTest, DisarmingFreesTheWorkerAtOnceAndNothingFires) {
  std::atomic<int> fired = 0;
  timer.arm(10s, [&fired] { ++fired; });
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
  timer.arm(10s, [&first] { ++first; });
  timer.arm(10ms, [&second] { second.set_value(); });
  ASSERT_EQ(second.get_future().wait_for(5s), std::future_status::ready);
  EXPECT_EQ(first, 0);
}

}  // namespace
}  // namespace velmora::memory
