/*
 * Exercises coroutine tasks on the main loop: where they resume, how errors reach them and when
 * they are dropped. A task waits for a worker's job, a timer or a GIO call and goes on in the main
 * context. `runUntilDone` drives the loop until the task has its result or throws, while a spawned
 * task moves only as the test turns the loop. Spawning with an owner's `Lifetime` ties the task to
 * that owner, and a probe among the coroutine's locals shows when its frame is freed.
 */
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <future>
#include <stdexcept>
#include <thread>

#include "shell/base/GioAsync.hpp"
#include "shell/base/Sleep.hpp"
#include "shell/base/Task.hpp"
#include "shell/base/WorkerThread.hpp"
#include "shell/base/tests/MainLoopTurns.hpp"
#include "shell/base/tests/TemporaryFolder.hpp"

namespace velmora::base {
namespace {

using namespace std::chrono_literals;
using testing::runPendingTurns;

// Sets a flag when destroyed, to see that a coroutine frame was freed.
struct FrameProbe {
  // Points to a flag in the test, which must outlive the coroutine frame that holds the probe.
  bool* destroyed;
  ~FrameProbe() { *destroyed = true; }
};

Task<int> answerOnWorker(WorkerThread& worker, std::thread::id& workedOn, std::thread::id& resumedOn) {
  // A named local lives in the coroutine frame, so the closure and the references it holds stay
  // valid while the task is suspended.
  auto work = [&] {
    workedOn = std::this_thread::get_id();
    return 42;
  };
  const int value = co_await onWorker(worker, work);
  resumedOn = std::this_thread::get_id();
  co_return value;
}

TEST(TaskTest, ResumesOnTheMainContextAfterAWorkerResult) {
  WorkerThread worker("test-worker");
  std::thread::id workedOn, resumedOn;
  EXPECT_EQ(runUntilDone(answerOnWorker(worker, workedOn, resumedOn)), 42);
  EXPECT_NE(workedOn, std::this_thread::get_id());
  EXPECT_EQ(resumedOn, std::this_thread::get_id());
}

TEST(TaskTest, SpawnStartsInALaterTurn) {
  bool ran = false;
  // The flag is a parameter, not a capture: a coroutine's parameters are kept in its frame, while
  // a lambda's captures stay in the closure object.
  auto task = [](bool& flag) -> Task<void> {
    flag = true;
    co_return;
  };
  spawn(task(ran));
  EXPECT_FALSE(ran);
  runPendingTurns();
  EXPECT_TRUE(ran);
}

struct Owner {
  Lifetime lifetime;
  int resumed = 0;
};

// The worker's job blocks until the test opens the gate, so the test decides whether the owner
// goes before or after the job ends.
Task<void> waitOnWorker(Owner* owner, WorkerThread& worker, std::shared_future<void> gate, bool* frameGone) {
  FrameProbe probe{frameGone};
  auto wait = [gate] { gate.wait(); };
  co_await onWorker(worker, wait);
  ++owner->resumed;  // would touch freed memory if resumed after the owner is gone
}

TEST(TaskTest, DestroyedOwnerIsNeverResumedAndItsTaskIsFreed) {
  WorkerThread worker("test-worker");
  std::promise<void> open;
  auto owner = std::make_unique<Owner>();
  bool frameGone = false;
  spawn(waitOnWorker(owner.get(), worker, open.get_future().share(), &frameGone), owner->lifetime);
  runPendingTurns();  // starts the task, which now waits for the worker
  owner.reset();
  // Needed although nobody is left to resume: the worker finishes its jobs before it is joined, so
  // a closed gate would hang its destructor.
  open.set_value();
  // Turns the loop until the frame is freed, but at most 200 times, so that a leaked frame fails
  // the test instead of hanging it.
  for (int i = 0; i < 200 && !frameGone; ++i) {
    runPendingTurns();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_TRUE(frameGone);
}

TEST(TaskTest, OwnerStillThereIsResumed) {
  WorkerThread worker("test-worker");
  std::promise<void> open;
  Owner owner;
  bool frameGone = false;
  spawn(waitOnWorker(&owner, worker, open.get_future().share(), &frameGone), owner.lifetime);
  // The task has not started yet, as no turn has run since the spawn, so its job finds the gate
  // open.
  open.set_value();
  for (int i = 0; i < 200 && !frameGone; ++i) {
    runPendingTurns();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(owner.resumed, 1);
  EXPECT_TRUE(frameGone);
}

Task<void> innerSleep(bool* innerGone, int* steps) {
  FrameProbe probe{innerGone};
  co_await sleepFor(5ms);
  // Reached only if the sleep ends with the task still alive; a dropped chain leaves the count at
  // 0.
  ++*steps;
}

Task<void> outerAwaitingInner(Owner* owner, bool* innerGone, bool* outerGone, int* steps) {
  FrameProbe probe{outerGone};
  co_await innerSleep(innerGone, steps);
  ++owner->resumed;
}

TEST(TaskTest, AChainOfTasksIsDroppedWholeWhenTheOwnerGoes) {
  auto owner = std::make_unique<Owner>();
  bool innerGone = false, outerGone = false;
  int steps = 0;
  // Only the outer task is tied to the owner; the inner one has to go with the frame that awaits
  // it.
  spawn(outerAwaitingInner(owner.get(), &innerGone, &outerGone, &steps), owner->lifetime);
  runPendingTurns();
  owner.reset();
  for (int i = 0; i < 100 && !outerGone; ++i) {
    runPendingTurns();
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_TRUE(innerGone);
  EXPECT_TRUE(outerGone);
  EXPECT_EQ(steps, 0);
}

TEST(TaskTest, OwnerGoneBeforeTheStartNeverRuns) {
  auto owner = std::make_unique<Owner>();
  bool ran = false;
  auto task = [](bool& flag) -> Task<void> {
    flag = true;
    co_return;
  };
  spawn(task(ran), owner->lifetime);
  // The start is still queued here, and losing the owner must cancel it.
  owner.reset();
  runPendingTurns();
  EXPECT_FALSE(ran);
}

// The `co_await` makes this a coroutine, so the exception is not thrown at the caller but kept for
// whoever awaits the task.
Task<int> failing() {
  co_await sleepFor(0ms);
  throw std::runtime_error("broken");
}

Task<int> catching() {
  try {
    co_return co_await failing();
  } catch (const std::runtime_error& error) {
    // 7 shows that both the type and the text of the exception arrived; another text would give 0.
    co_return std::string_view(error.what()) == "broken" ? 7 : 0;
  }
}

TEST(TaskTest, ExceptionsTravelToTheAwaitingTask) {
  EXPECT_EQ(runUntilDone(catching()), 7);
  EXPECT_THROW(runUntilDone(failing()), std::runtime_error);
}

TEST(TaskTest, WorkerExceptionsAreRethrownOnTheMainContext) {
  WorkerThread worker("test-worker");
  auto task = [](WorkerThread& w) -> Task<void> {
    // Throws on the worker's thread; the error has to cross to the awaiting task and then leave
    // through `runUntilDone`.
    auto work = [] { throw std::logic_error("no"); };
    co_await onWorker(w, work);
  };
  EXPECT_THROW(runUntilDone(task(worker)), std::logic_error);
}

TEST(TaskTest, SleepResumesAfterTheDelay) {
  auto task = []() -> Task<gint64> {
    const gint64 before = g_get_monotonic_time();
    co_await sleepFor(20ms);
    co_return g_get_monotonic_time() - before;
  };
  // The monotonic clock counts microseconds, so 20 ms is 20,000. There is no upper limit, since a
  // busy machine may resume the task late.
  EXPECT_GE(runUntilDone(task()), 20'000);
}

Task<std::string> fileType(GFile* file) {
  // Receives the cancellable, callback and data to pass on to GIO; the awaited result then goes to
  // the matching finish function.
  auto start = [file](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
    g_file_query_info_async(file, G_FILE_ATTRIBUTE_STANDARD_TYPE, G_FILE_QUERY_INFO_NONE, G_PRIORITY_DEFAULT,
                            cancellable, callback, data);
  };
  auto result = co_await gioCall(start);
  GError* error = nullptr;
  GFileInfo* info = g_file_query_info_finish(file, result.get(), &error);
  // A null result means `error` is set. The message is copied before the error that owns it is
  // freed.
  if (!info) {
    std::string message = error->message;
    g_error_free(error);
    co_return "error: " + message;
  }
  const bool folder = g_file_info_get_file_type(info) == G_FILE_TYPE_DIRECTORY;
  g_object_unref(info);
  co_return folder ? "folder" : "other";
}

TEST(TaskTest, AwaitsAGioCall) {
  testing::TemporaryFolder folder;
  GFile* file = g_file_new_for_path(folder.path().c_str());
  EXPECT_EQ(runUntilDone(fileType(file)), "folder");
  g_object_unref(file);
}

// Starts a GIO call that never answers by itself (an accept with no client coming) and keeps the
// cancellable the call was given.
Task<void> acceptNoClient(GSocketListener* listener, GCancellable** given, Owner* owner, bool* frameGone) {
  FrameProbe probe{frameGone};
  // Takes its own reference to the cancellable, so the test can still query it once the task is
  // gone; the test releases it.
  auto start = [listener, given](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
    *given = G_CANCELLABLE(g_object_ref(cancellable));
    g_socket_listener_accept_async(listener, cancellable, callback, data);
  };
  (void)co_await gioCall(start);
  ++owner->resumed;
}

TEST(TaskTest, OwnerGoneBeforeAGioAnswerCancelsTheCallAndFreesTheTaskAtOnce) {
  GSocketListener* listener = g_socket_listener_new();
  // Port 0 lets the system choose a free port.
  GSocketAddress* loopback = g_inet_socket_address_new_from_string("127.0.0.1", 0);
  ASSERT_TRUE(g_socket_listener_add_address(listener, loopback, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr,
                                            nullptr, nullptr));
  auto owner = std::make_unique<Owner>();
  Owner* ownerSeen = owner.get();
  bool frameGone = false;
  GCancellable* given = nullptr;
  spawn(acceptNoClient(listener, &given, ownerSeen, &frameGone), owner->lifetime);
  // Starts the task, which begins the accept and fills `given`.
  runPendingTurns();
  ASSERT_NE(given, nullptr);
  EXPECT_FALSE(frameGone);
  owner.reset();
  // At once, without waiting for an answer that would never come.
  EXPECT_TRUE(frameGone);
  EXPECT_TRUE(g_cancellable_is_cancelled(given));
  // The cancelled call's callback comes and resumes nothing.
  for (int i = 0; i < 20; ++i) {
    // GIO reports a cancelled call through the main context, after the frame was freed, so these
    // turns would show a callback that still touched it.
    runPendingTurns();
    std::this_thread::sleep_for(1ms);
  }
  g_object_unref(given);
  g_socket_listener_close(listener);
  g_object_unref(listener);
  g_object_unref(loopback);
}

TEST(TaskTest, OwnerGoneDuringASleepFreesTheTaskAndItsTimerAtOnce) {
  auto owner = std::make_unique<Owner>();
  bool frameGone = false;
  auto task = [](Owner* o, bool* gone) -> Task<void> {
    FrameProbe probe{gone};
    co_await sleepFor(10s);
    ++o->resumed;
  };
  spawn(task(owner.get(), &frameGone), owner->lifetime);
  runPendingTurns();
  EXPECT_FALSE(frameGone);
  owner.reset();
  // No turn has run since the owner went, so the frame must have been freed during the reset
  // itself, not when the 10 s were over.
  EXPECT_TRUE(frameGone);
}

TEST(TaskTest, AnOwnerThatEndsInsideItsOwnTaskDropsTheTaskAtItsNextWait) {
  auto owner = std::make_unique<Owner>();
  bool frameGone = false;
  int steps = 0;
  auto task = [](std::unique_ptr<Owner>* holder, bool* gone, int* done) -> Task<void> {
    FrameProbe probe{gone};
    // Ends the owner while its task is running. The frame cannot be freed under running code, so
    // the task goes on to its next wait and is dropped there: the first count happens, the second
    // does not.
    holder->reset();
    ++*done;
    co_await sleepFor(10s);
    ++*done;
  };
  spawn(task(&owner, &frameGone, &steps), owner->lifetime);
  runPendingTurns();
  EXPECT_EQ(steps, 1);
  EXPECT_TRUE(frameGone);
}

TEST(WorkerThreadTest, RunsJobsInOrderAndFinishesThemBeforeJoining) {
  std::vector<int> done;
  {
    WorkerThread worker("test-worker");
    // The jobs fill `done` without a lock: only the worker writes to it, and the test reads it
    // after the block's end has joined the thread.
    for (int i = 0; i < 100; ++i) worker.post([&done, i] { done.push_back(i); });
  }
  ASSERT_EQ(done.size(), 100u);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(done[static_cast<std::size_t>(i)], i);
}

}  // namespace
}  // namespace velmora::base
