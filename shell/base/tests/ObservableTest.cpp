#include <gtest/gtest.h>

#include <memory>
#include <string>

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
  auto applying = follow([&] { return value.get(); }, [&](int v) { applied.push_back(v); }, FirstValue::react);
  auto following = follow([&] { return value.get(); }, [&](int v) { followed.push_back(v); }, FirstValue::skip);
  EXPECT_EQ(applied, std::vector<int>{1});
  EXPECT_TRUE(followed.empty());
  value.set(2);
  value.set(3);
  runPendingTurns();
  value.set(3);
  runPendingTurns();
  EXPECT_EQ(applied, (std::vector<int>{1, 3}));
  EXPECT_EQ(followed, std::vector<int>{3});
}

}  // namespace
}  // namespace velmora::base
