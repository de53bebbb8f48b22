/*
 * Tests what becomes of a worker's jobs when it shuts down: finished, dropped, or still running
 * past the limit. Where jobs must stay queued, a gate first holds the worker inside one job, so a
 * short shutdown limit runs out and drops what waits behind it. The awaiting tests then turn the
 * main loop until the task has noted how its job ended.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <optional>
#include <string>
#include <thread>

#include "shell/base/Task.hpp"
#include "shell/base/WorkerThread.hpp"
#include "shell/base/tests/HeldJob.hpp"
#include "shell/base/tests/MainLoopTurns.hpp"

namespace velmora::base {
namespace {

using namespace std::chrono_literals;

// Holds the worker inside one job until released, so that later jobs wait in the queue.
class WorkerGate : public testing::HeldJob {
 public:
  explicit WorkerGate(WorkerThread& worker) {
    worker.post(work());
    // Returns only once the worker is inside the held job, so whatever is posted next is sure to
    // queue behind it and the dropped counts can be exact.
    waitUntilHeld();
  }
};

using testing::turnUntil;

// Awaits one job on the worker and notes how it ended.
Task<void> awaitWorker(WorkerThread& worker, std::optional<std::string>& outcome) {
  auto work = [] { return 1; };
  try {
    co_await onWorker(worker, work);
    outcome = "ran";
  } catch (const WorkerStopped&) {
    outcome = "stopped";
  }
}

TEST(WorkerThreadShutdownTest, AnAwaitedJobDroppedAtShutdownResumesItsTaskWithWorkerStopped) {
  WorkerThread worker("test-worker");
  std::optional<std::string> outcome;
  {
    WorkerGate gate(worker);
    spawn(awaitWorker(worker, outcome));
    testing::runPendingTurns();  // the task posts its job behind the gate
    // The held job has already started, so the count of 1 is the awaited job alone.
    EXPECT_EQ(worker.shutdown(10ms), 1u);
  }
  EXPECT_TRUE(turnUntil([&] { return outcome.has_value(); }));
  EXPECT_EQ(outcome, "stopped");
}

TEST(WorkerThreadShutdownTest, AJobAwaitedAfterShutdownResumesItsTaskWithWorkerStopped) {
  WorkerThread worker("test-worker");
  worker.shutdown(1s);
  std::optional<std::string> outcome;
  spawn(awaitWorker(worker, outcome));
  EXPECT_TRUE(turnUntil([&] { return outcome.has_value(); }));
  EXPECT_EQ(outcome, "stopped");
}

TEST(WorkerThreadShutdownTest, EveryAnsweredJobHearsItsFateOnceOnEveryPath) {
  std::atomic<int> ran = 0, dropped = 0;
  auto counting = [&](JobFate fate) { ++(fate == JobFate::ran ? ran : dropped); };
  {
    WorkerThread worker("test-worker");
    worker.post(WorkerThread::AnsweredJob(counting));
    WorkerGate gate(worker);
    for (int i = 0; i < 3; ++i) worker.post(WorkerThread::AnsweredJob(counting));
    EXPECT_EQ(worker.shutdown(5ms), 3u);
    worker.post(WorkerThread::AnsweredJob(counting));
  }
  // The first job ran before the gate's job could start; the 4 dropped are the three queued behind
  // the gate and the one posted after shutdown.
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(dropped, 4);
}

TEST(WorkerThreadShutdownTest, ShutdownReturnsWithinItsLimitWhileAJobRunsOn) {
  // Declared outside the block so that it outlives the worker object and can still release the
  // held job afterwards.
  std::optional<WorkerGate> gate;
  std::chrono::steady_clock::duration took{};
  {
    WorkerThread worker("test-worker");
    gate.emplace(worker);
    const auto start = std::chrono::steady_clock::now();
    worker.shutdown(10ms);
    took = std::chrono::steady_clock::now() - start;
  }
  // The worker object is gone; the thread still runs the held job, which ends normally.
  EXPECT_LT(took, 500ms);
  gate->release();
  EXPECT_TRUE(gate->finishes(5s));
}

TEST(WorkerThreadShutdownTest, TwoThreadsStoppingAtOnceBothReturn) {
  WorkerThread worker("test-worker");
  worker.post([] { std::this_thread::sleep_for(100ms); });
  std::atomic<std::size_t> dropped = 0;
  std::thread first([&] { dropped += worker.shutdown(5s); });
  std::thread second([&] { dropped += worker.shutdown(5s); });
  first.join();
  second.join();
  // The 5 s limit far exceeds the 100 ms job, so neither call drops it and the counts add up to 0.
  EXPECT_EQ(dropped, 0u);
  EXPECT_FALSE(worker.accepting());
}

}  // namespace
}  // namespace velmora::base
