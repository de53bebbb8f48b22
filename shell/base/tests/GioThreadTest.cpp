#include <gtest/gtest.h>

#include <atomic>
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
  bool resumed = false;
  std::atomic<bool> ran{false};
  {
    Lifetime owner;
    auto work = [&ran] {
      ran = true;
      return 1;
    };
    auto run = [&]() -> Task<void> {
      co_await inGioThread(std::move(work));
      resumed = true;
    };
    spawn(run(), owner);
    testing::runPendingTurns();
  }
  EXPECT_TRUE(testing::turnUntil([&] { return ran.load(); }));
  testing::runPendingTurns();
  EXPECT_FALSE(resumed);
}

}  // namespace
}  // namespace velmora::base
