/*
 * Drives RecentPages against a fake store whose reads stay open until a test answers them, so
 * visits, edits and further reads can be placed before or after an answer. Each test starts the
 * list, settles so that the read reaches the store, and then mixes answers with applied visits or
 * titles. What counts is the published list, newest first, and for some tests the lines logged
 * under "history".
 */
#include <gtest/gtest.h>

#include "shell/base/LogRecorder.hpp"
#include "shell/history/RecentPages.hpp"
#include "shell/history/tests/FakeHistoryStore.hpp"

namespace velmora::history {
namespace {

using testing::FakeHistoryStore;
using Pages = std::vector<RecentPage>;

std::vector<std::string> urls(const Pages& pages) {
  std::vector<std::string> out;
  for (const auto& page : pages) out.push_back(page.url);
  return out;
}

// Declaration order matters: edits and recent are built on the store and clock above them and are
// destroyed before them. The clock is moved by hand, so time stands still unless a test advances
// it.
struct RecentPagesTest : ::testing::Test {
  FakeHistoryStore store;
  base::ManualClock clock;
  HistoryEdits edits{store, clock};
  RecentPages recent{store, &edits, clock};
  log::LogRecorder recorder;
};

TEST_F(RecentPagesTest, AVisitDuringTheReadStaysAtTheFront) {
  recent.start();
  FakeHistoryStore::settle();
  // The read is still open here, so the visit has to show at once and then survive the answer.
  recent.apply(RecentPages::Visit{"https://new.example/"});
  EXPECT_EQ(urls(recent.pages.peek()), std::vector<std::string>{"https://new.example/"});
  store.answer(store.recentAnswers, StorageAnswer<Pages>(Pages{{"https://old.example/", "Old"}}));
  EXPECT_EQ(urls(recent.pages.peek()), (std::vector<std::string>{"https://new.example/", "https://old.example/"}));
  // The count is of the merged list, one visit plus one stored page, and not of the single page
  // read. The time is 0 ms because no test step moves the clock.
  EXPECT_EQ(recorder.messages("history"), std::vector<std::string>{"history: 2 recent pages in 0 ms"});
}

TEST_F(RecentPagesTest, FollowsTheCoreListRules) {
  Pages stored;
  // Counts down so that the stored pages run newest first, p9 to p0, which already fills the list
  // to its limit of ten.
  for (int i = 9; i >= 0; --i)
    stored.push_back({"https://p" + std::to_string(i) + ".example/", "P" + std::to_string(i)});
  recent.start();
  FakeHistoryStore::settle();
  store.answer(store.recentAnswers, StorageAnswer<Pages>(stored));
  recent.apply(RecentPages::Visit{"https://p10.example/"});  // the eleventh drops the oldest
  EXPECT_EQ(recent.pages.peek().size(), 10u);
  EXPECT_EQ(recent.pages.peek().front().url, "https://p10.example/");
  // p0 was the oldest and has gone, which leaves p10, then p9 down to p1.
  EXPECT_EQ(recent.pages.peek().back().url, "https://p1.example/");
  recent.apply(RecentPages::Visit{"https://p5.example/"});  // moves to the front with its title
  EXPECT_EQ(recent.pages.peek().front(), (RecentPage{"https://p5.example/", "P5"}));
  EXPECT_EQ(recent.pages.peek().size(), 10u);
  // Neither title may change anything: the first names an address that is not in the list, the
  // second is only spaces and must not wipe out "P5".
  const Pages before = recent.pages.peek();
  recent.apply(RecentPages::Title{"Elsewhere", "https://absent.example/"});
  recent.apply(RecentPages::Title{"   ", "https://p5.example/"});
  EXPECT_EQ(recent.pages.peek(), before);
}

TEST_F(RecentPagesTest, OnlyTheLatestReadPublishes) {
  recent.start();
  FakeHistoryStore::settle();
  // Starts a second read while the first is still unanswered.
  base::spawn(recent.load(), recent.lifetime());
  FakeHistoryStore::settle();
  // Stops the test here if the second read did not arrive, since the lines below index the second
  // answer.
  ASSERT_EQ(store.recentReads, 2);
  // The second read answers first; the first read's later answer is dropped.
  auto& first = store.recentAnswers[0];
  auto& second = store.recentAnswers[1];
  // The value goes in before done finishes, because finishing is what lets the waiting read go on
  // and take it.
  second.value = StorageAnswer<Pages>(Pages{{"https://second.example/", ""}});
  second.done.finish();
  FakeHistoryStore::settle();
  // The older read answers last; publishing it would put stale pages over newer ones.
  first.value = StorageAnswer<Pages>(Pages{{"https://first.example/", ""}});
  first.done.finish();
  FakeHistoryStore::settle();
  EXPECT_EQ(urls(recent.pages.peek()), std::vector<std::string>{"https://second.example/"});
}

TEST_F(RecentPagesTest, ReadsAgainAfterAnEdit) {
  recent.start();
  FakeHistoryStore::settle();
  store.answer(store.recentAnswers, StorageAnswer<Pages>(Pages{{"https://a.example/", "A"}}));
  // The clear goes through the same edits that recent was given, and that alone must cause the
  // second read; the test doesn't call load itself.
  base::runUntilDone(edits.clear(std::nullopt));
  FakeHistoryStore::settle();
  ASSERT_EQ(store.recentReads, 2);
  // An empty answer is a real result and replaces the list, so "A" goes away.
  store.answer(store.recentAnswers, StorageAnswer<Pages>(Pages{}));
  EXPECT_TRUE(recent.pages.peek().empty());
}

TEST_F(RecentPagesTest, ClosedStorageKeepsTheListEmpty) {
  recent.start();
  FakeHistoryStore::settle();
  store.answer(store.recentAnswers, StorageAnswer<Pages>(std::unexpected(StorageFailure::closed())));
  // Once a read has reported closed storage, later visits are dropped too, and nothing is logged
  // for it.
  recent.apply(RecentPages::Visit{"https://a.example/"});
  EXPECT_TRUE(recent.isClosed());
  EXPECT_TRUE(recent.pages.peek().empty());
  EXPECT_TRUE(recorder.messages("history").empty());
}

TEST_F(RecentPagesTest, AFailedReadKeepsWhatTheListHad) {
  recent.start();
  FakeHistoryStore::settle();
  // Applied before the failure so that there is something to lose: a failed read must leave the
  // list alone and log one message.
  recent.apply(RecentPages::Visit{"https://a.example/"});
  store.answer(store.recentAnswers, StorageAnswer<Pages>(std::unexpected(StorageFailure::failed("disk I/O error"))));
  EXPECT_EQ(urls(recent.pages.peek()), std::vector<std::string>{"https://a.example/"});
  ASSERT_EQ(recorder.messages("history").size(), 1u);
}

}  // namespace
}  // namespace velmora::history
