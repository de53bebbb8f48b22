/*
 * Checks that tasks awaiting a `Completion` resume once, in a later main loop turn than the
 * finish, that a finished one holds nobody up, and that a task whose `Lifetime` ended stays
 * suspended.
 */
#include <gtest/gtest.h>

#include "shell/base/Completion.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/base/Task.hpp"
#include "shell/base/tests/MainLoopTurns.hpp"

namespace velmora::base {
namespace {

using testing::runPendingTurns;

// The completion is taken by value, and finishing the caller's copy still wakes this one;
// `resumed` is a reference and must outlive the task.
Task<void> waitFor(Completion completion, int& resumed) {
  co_await completion;
  ++resumed;
}

TEST(CompletionTest, EveryWaiterResumesOnceAfterTheFinish) {
  Completion completion;
  int resumed = 0;
  spawn(waitFor(completion, resumed));
  spawn(waitFor(completion, resumed));
  runPendingTurns();
  EXPECT_EQ(resumed, 0);
  completion.finish();
  // A second finish must not resume anyone again: the count ends at 2, not 4.
  completion.finish();
  EXPECT_EQ(resumed, 0) << "waiters resume in a later turn";
  runPendingTurns();
  EXPECT_EQ(resumed, 2);
  EXPECT_TRUE(completion.finished());
}

TEST(CompletionTest, AWaitAfterTheFinishGoesOnAtOnce) {
  Completion completion;
  completion.finish();
  int resumed = 0;
  runUntilDone(waitFor(completion, resumed));
  EXPECT_EQ(resumed, 1);
}

TEST(CompletionTest, AWaiterWhoseOwnerIsGoneIsNotResumed) {
  Completion completion;
  int resumed = 0;
  {
    Lifetime owner;
    spawn(waitFor(completion, resumed), owner);
    runPendingTurns();
  }
  completion.finish();
  runPendingTurns();
  EXPECT_EQ(resumed, 0);
}

}  // namespace
}  // namespace velmora::base
