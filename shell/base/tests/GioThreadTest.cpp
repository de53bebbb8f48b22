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

}  // namespace
}  // namespace velmora::base
