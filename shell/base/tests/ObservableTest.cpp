/*
 * Exercises how readers re-run when the values they read change. Building a tracker runs its
 * reader at once, and each observable read through `get` registers it; a `set` that changes the
 * value then marks the tracker pending. The re-run comes in a later turn of the main context, so
 * the tests turn the loop between a change and what they expect of it. Flushing a tracker or
 * closing a batch runs it sooner. Run counts include the first run.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/base/Follow.hpp"
#include "shell/base/Observable.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/base/tests/MainLoopTurns.hpp"

namespace velmora::base {
namespace {

using testing::runPendingTurns;

TEST(ObservableTest, TenChangesInOneTurnRerunTheReaderOnceWithTheLastValue) {
  Observable<int> count(0);
  std::vector<int> seen;
  Tracker tracker([&] { seen.push_back(count.get()); });
  ASSERT_EQ(seen, std::vector<int>{0});

  // The changes share one pending re-run, which reads the value as it is by then: 10 is seen, 1 to
  // 9 are not.
  for (int i = 1; i <= 10; ++i) count.set(i);
  EXPECT_TRUE(tracker.isPending());
  EXPECT_EQ(seen.size(), 1u) << "the reader re-runs one turn later, not inside the setter";

  runPendingTurns();
  EXPECT_EQ(seen, (std::vector<int>{0, 10}));
  EXPECT_EQ(tracker.runCount(), 2u);
}

// Flushing runs a waiting re-run at once, and only once: the next turn finds nothing to do.
TEST(ObservableTest, FlushRunsTheWaitingReRunNow) {
  Observable<int> count(0);
  std::vector<int> seen;
  Tracker tracker([&] { seen.push_back(count.get()); });
  tracker.flush();
  EXPECT_EQ(seen, std::vector<int>{0}) << "nothing waited, yet the reader ran";

  count.set(1);
  tracker.flush();
  EXPECT_EQ(seen, (std::vector<int>{0, 1}));
  EXPECT_FALSE(tracker.isPending());
  runPendingTurns();
  EXPECT_EQ(tracker.runCount(), 2u);

  count.set(2);
  EXPECT_TRUE(tracker.isPending()) << "the flushed run registered again";
  runPendingTurns();
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
}

TEST(ObservableTest, SettingTheSameValueTellsNobody) {
  Observable<std::string> name("a");
  Tracker tracker([&] { (void)name.get(); });
  // `set` answers whether the value changed; an equal value marks no reader.
  EXPECT_FALSE(name.set("a"));
  EXPECT_FALSE(tracker.isPending());
  runPendingTurns();
  EXPECT_EQ(tracker.runCount(), 1u);
}

TEST(ObservableTest, ReaderReArmsAfterEachChange) {
  Observable<int> value(0);
  int last = -1;
  Tracker tracker([&] { last = value.get(); });
  for (int round = 1; round <= 3; ++round) {
    EXPECT_TRUE(value.set(round));
    runPendingTurns();
    EXPECT_EQ(last, round);
  }
  // One run when built and one for each of the three rounds. A reader that failed to register
  // again would stop after the first round.
  EXPECT_EQ(tracker.runCount(), 4u);
}

TEST(ObservableTest, ReaderFollowsOnlyWhatItsLastRunRead) {
  Observable<bool> useFirst(true);
  Observable<int> first(1);
  Observable<int> second(2);
  int shown = 0;
  Tracker tracker([&] { shown = useFirst.get() ? first.get() : second.get(); });
  EXPECT_EQ(shown, 1);

  useFirst.set(false);
  runPendingTurns();
  EXPECT_EQ(shown, 2);
  // The re-run took the other branch, and its registrations replaced the earlier ones, so `first`
  // lost its only reader.
  EXPECT_EQ(first.point().readerCount(), 0u);

  first.set(5);
  EXPECT_FALSE(tracker.isPending()) << "the last run did not read `first`";
  second.set(7);
  runPendingTurns();
  EXPECT_EQ(shown, 7);
}

TEST(ObservableTest, DestroyedTrackerNeverRunsAgain) {
  Observable<int> value(0);
  int runs = 0;
  auto tracker = std::make_unique<Tracker>([&] {
    ++runs;
    (void)value.get();
  });
  value.set(1);
  // The re-run is already pending here, so destroying the tracker has to withdraw it as well as
  // the registration with `value`.
  tracker.reset();
  runPendingTurns();
  EXPECT_EQ(runs, 1);
  value.set(2);
  runPendingTurns();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(value.point().readerCount(), 0u);
}

TEST(ObservableTest, ReaderThatDestroysItsOwnTrackerWhileRunningIsSafe) {
  Observable<int> value(0);
  std::unique_ptr<Tracker> tracker;
  int runs = 0;
  tracker = std::make_unique<Tracker>([&] {
    ++runs;
    // The second run reads 1 and destroys the tracker from inside its own reader. The reader
    // touches nothing of the tracker after that, and the later change to 0 finds nobody to run.
    if (value.get() == 1) tracker.reset();
  });
  value.set(1);
  runPendingTurns();
  EXPECT_EQ(runs, 2);
  EXPECT_EQ(tracker, nullptr);
  value.set(0);
  runPendingTurns();
  EXPECT_EQ(runs, 2);
}

TEST(ObservableTest, PeekAndUntrackedReadsRegisterNobody) {
  Observable<int> peeked(0);
  Observable<int> hidden(0);
  Tracker tracker([&] {
    (void)peeked.peek();
    // A plain `get`, which would register the tracker if it were not wrapped in `untracked`.
    untracked([&] { (void)hidden.get(); });
  });
  peeked.set(1);
  hidden.set(1);
  EXPECT_FALSE(tracker.isPending());
}

TEST(ObservableTest, NestedTrackerKeepsItsOwnReads) {
  Observable<int> outerValue(0);
  Observable<int> innerValue(0);
  std::unique_ptr<Tracker> inner;
  Tracker outer([&] {
    (void)outerValue.get();
    // Built while the outer reader is running, so both are active at once; the read of
    // `innerValue` must count for the inner tracker alone. The check keeps a re-run of the outer
    // reader from building another.
    if (!inner) inner = std::make_unique<Tracker>([&] { (void)innerValue.get(); });
  });
  innerValue.set(1);
  EXPECT_TRUE(inner->isPending());
  EXPECT_FALSE(outer.isPending());
  outerValue.set(1);
  EXPECT_TRUE(outer.isPending());
  runPendingTurns();
}

TEST(ObservableTest, FollowersReactOnceAfterEachTurnOfChanges) {
  Observable<int> value(1);
  std::vector<int> applied, followed;
  // Both followers read the value at once, but only `FirstValue::react` passes that first value on
  // to the reaction.
  auto applying = follow([&] { return value.get(); }, [&](int v) { applied.push_back(v); }, FirstValue::react);
  auto following = follow([&] { return value.get(); }, [&](int v) { followed.push_back(v); }, FirstValue::skip);
  EXPECT_EQ(applied, std::vector<int>{1});
  EXPECT_TRUE(followed.empty());
  value.set(2);
  value.set(3);
  runPendingTurns();
  value.set(3);
  runPendingTurns();
  // The 2 was overwritten within its turn, and setting 3 a second time changed nothing, so one
  // reaction with 3 is all that follows the first value.
  EXPECT_EQ(applied, (std::vector<int>{1, 3}));
  EXPECT_EQ(followed, std::vector<int>{3});
}

// Owns the thread-default main context for the test's length, as a main-loop callback does.
class OwnedContext {
 public:
  // Acquiring fails if another thread owns the context; the result is kept so that the destructor
  // releases only what was acquired.
  OwnedContext() : context_(g_main_context_ref_thread_default()) { owned_ = g_main_context_acquire(context_); }
  ~OwnedContext() {
    if (owned_) g_main_context_release(context_);
    g_main_context_unref(context_);
  }
  OwnedContext(const OwnedContext&) = delete;
  OwnedContext& operator=(const OwnedContext&) = delete;
  bool owned() const { return owned_; }

 private:
  GMainContext* context_;
  bool owned_ = false;
};

// A batch re-runs its waiting readers once, when the outermost batch closes, and the re-runs they
// cause in other readers with them; nothing is left for the next turn.
TEST(ObservableTest, ABatchCatchesItsReadersUpWhenItCloses) {
  OwnedContext context;
  ASSERT_TRUE(context.owned());
  Observable<int> value(0);
  Observable<int> doubled(0);
  std::vector<int> seen;
  // Writes an observable inside a reader, so its re-run makes `showing` pending while the batch is
  // already closing.
  Tracker deriving([&] { doubled.set(value.get() * 2); });
  Tracker showing([&] { seen.push_back(doubled.get()); });
  {
    TrackerBatch outer;
    {
      TrackerBatch inner;
      value.set(1);
      value.set(2);
    }
    EXPECT_TRUE(deriving.isPending()) << "an inner batch closing leaves the catching-up to the outer";
    EXPECT_EQ(seen, std::vector<int>{0});
  }
  // `value` went to 1 and then 2 before the outer batch closed, so `deriving` ran once and stored
  // 4; the 2 that would come from doubling 1 never appears.
  EXPECT_EQ(seen, (std::vector<int>{0, 4}));
  EXPECT_FALSE(deriving.isPending());
  EXPECT_FALSE(showing.isPending());
  EXPECT_EQ(runPendingTurns(), 0) << "the batch left a turn's work behind";
  EXPECT_EQ(deriving.runCount(), 2u);
  EXPECT_EQ(showing.runCount(), 2u);

  value.set(3);
  EXPECT_TRUE(deriving.isPending()) << "outside a batch a reader waits for its turn again";
  runPendingTurns();
  EXPECT_EQ(seen, (std::vector<int>{0, 4, 6}));
}

// A reader destroyed while the batch is open never runs, and a reader whose context this thread
// does not own keeps its turn there.
TEST(ObservableTest, ABatchSkipsGoneReadersAndOnesOnAnotherContext) {
  Observable<int> value(0);
  int goneRuns = 0;
  int elsewhereRuns = 0;
  // Neither acquired nor made the thread's default, so closing the batch must leave this context's
  // reader pending.
  GMainContext* elsewhere = g_main_context_new();
  auto gone = std::make_unique<Tracker>([&] {
    ++goneRuns;
    (void)value.get();
  });
  Tracker onElsewhere(
      [&] {
        ++elsewhereRuns;
        (void)value.get();
      },
      elsewhere);
  {
    // Declared before the batch and so destroyed after it: the default context is still owned when
    // the batch closes.
    OwnedContext context;
    TrackerBatch batch;
    value.set(1);
    gone.reset();
  }
  EXPECT_EQ(goneRuns, 1);
  EXPECT_EQ(elsewhereRuns, 1);
  EXPECT_TRUE(onElsewhere.isPending());
  // Turning the context by hand gives the waiting reader its turn, which brings its count to 2.
  while (g_main_context_iteration(elsewhere, FALSE)) {
  }
  EXPECT_EQ(elsewhereRuns, 2);
  g_main_context_unref(elsewhere);
}

}  // namespace
}  // namespace velmora::base
