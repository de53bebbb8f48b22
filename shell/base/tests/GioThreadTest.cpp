#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "shell/base/GioThread.hpp"
#include "shell/base/tests/MainLoopTurns.hpp"

namespace velmora::base {
namespace {

TEST(GioThreadTest, WorkRunsOffTheMainThreadAndItsAnswerComesBackThere) {
  const std::thread::id main = std::this_thread::get_id();
  // A move-only capture, as a job that hands its data over.
  auto text = std::make_unique<std::string>("measured");
  auto work = [text = std::move(text), main] { return std::make_pair(*text, std::this_thread::get_id() != main); };
  auto run = [&]() -> Task<std::pair<std::string, bool>> {
    std::pair<std::string, bool> answer = co_await inGioThread(std::move(work));
    EXPECT_EQ(std::this_thread::get_id(), main);
    co_return answer;
  };
  const auto [answer, offMain] = runUntilDone(run());
  EXPECT_EQ(answer, "measured");
  EXPECT_TRUE(offMain);
}

TEST(GioThreadTest, ATaskGoneMeanwhileIsNeverResumed) {
  // The work waits until its task is gone, so that its answer can only come back afterwards, however
  // the threads are scheduled. The job is freed only after GIO has delivered that answer on the main
  // context: once the token the work holds has expired, a resumption would have happened.
  struct Gate {
    std::promise<void> open;
    std::atomic<bool> ran{false};
  };
  auto gate = std::make_shared<Gate>();
  auto token = std::make_shared<int>(0);
  const std::weak_ptr<int> jobAlive = token;
  bool resumed = false;
  {
    Lifetime owner;
    auto work = [gate, opened = gate->open.get_future().share(), token = std::move(token)] {
      opened.wait();
      gate->ran = true;
      return 1;
    };
    auto run = [&]() -> Task<void> {
      co_await inGioThread(std::move(work));
      resumed = true;
    };
    spawn(run(), owner);
    testing::runPendingTurns();
  }
  gate->open.set_value();
  // The limit only keeps a broken build from hanging; the test waits for the answer, not for a time.
  EXPECT_TRUE(testing::turnUntil([&] { return jobAlive.expired(); }, std::chrono::seconds(60)));
  EXPECT_TRUE(gate->ran.load());
  EXPECT_FALSE(resumed);
}

// A stop ends the wait at once, while the work still runs; the work ends on its own afterwards and
// its answer is dropped. Work that ends before any stop answers as inGioThread does.
TEST(GioThreadTest, AStoppedWaitEndsAtOnceWhileTheWorkRunsOn) {
  struct Gate {
    std::promise<void> open;
    std::promise<void> reached;
    std::atomic<bool> ran{false};
  };
  auto gate = std::make_shared<Gate>();
  std::future<void> reached = gate->reached.get_future();
  auto token = std::make_shared<int>(0);
  const std::weak_ptr<int> jobAlive = token;
  auto work = [gate, opened = gate->open.get_future().share(), token = std::move(token)] {
    gate->reached.set_value();
    opened.wait();
    gate->ran = true;
    return 1;
  };
  GCancellable* stop = g_cancellable_new();
  std::optional<std::optional<int>> answer;
  auto run = [&]() -> Task<void> { answer = co_await inGioThreadUnlessStopped(std::move(work), stop); };
  Lifetime owner;
  spawn(run(), owner);
  ASSERT_TRUE(testing::turnUntil([&] { return reached.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
                                 std::chrono::seconds(60)));
  g_cancellable_cancel(stop);
  ASSERT_TRUE(testing::turnUntil([&] { return answer.has_value(); }, std::chrono::seconds(60)));
  EXPECT_FALSE(answer->has_value());
  EXPECT_FALSE(gate->ran.load());
  gate->open.set_value();
  EXPECT_TRUE(testing::turnUntil([&] { return jobAlive.expired(); }, std::chrono::seconds(60)));
  EXPECT_TRUE(gate->ran.load());

  GCancellable* unused = g_cancellable_new();
  auto quick = [&]() -> Task<std::optional<int>> {
    auto seven = [] { return 7; };
    co_return co_await inGioThreadUnlessStopped(seven, unused);
  };
  EXPECT_EQ(runUntilDone(quick()), std::optional<int>(7));
  g_object_unref(unused);
  g_object_unref(stop);
}

}  // namespace
}  // namespace velmora::base
