/*
 * Runs the whole history engine over the fake store to check when old visits are pruned and with
 * which cutoff. A manual clock drives the daily prune, and a changed setting drives the second
 * one.
 */
#include <gtest/gtest.h>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/history/HistoryEngine.hpp"
#include "shell/history/tests/FakeHistoryStore.hpp"
#include "shell/history/tests/HistoryTestTimes.hpp"

namespace velmora::history {
namespace {

using testing::dayMs;

using testing::FakeHistoryStore;
constexpr std::int64_t launchMs = 1'700'000'000'000;

TEST(HistoryEngineTest, PrunesByTheSettingOnceADayAndWhenTheSettingChanges) {
  base::testing::TemporaryFolder folder;
  settings::Settings settings(folder.path() / "settings.ini");
  settings.keepHistory.set(velmora_interface::KeepHistory::week);
  FakeHistoryStore store;
  base::ManualClock clock(launchMs);
  HistoryEngine engine(store, store, clock, settings);
  engine.start();
  FakeHistoryStore::settle();
  // The first read of recent pages is answered with an empty list, so the one page expected later
  // can come only from the recorded visit.
  store.answer(store.recentAnswers, StorageAnswer<std::vector<RecentPage>>(std::vector<RecentPage>{}));

  clock.advance(std::chrono::milliseconds(dayMs));
  engine.recorder.recordVisit("https://a.example/", 1, std::nullopt);
  FakeHistoryStore::settle();
  ASSERT_EQ(store.prunes.size(), 1u);
  // One day after launch with a week kept, the cutoff is six days before launch.
  EXPECT_EQ(store.prunes[0], dateFromMilliseconds(launchMs + dayMs - 7 * dayMs));
  EXPECT_EQ(engine.recent.pages.peek().size(), 1u);

  // Shortening the period prunes at once, before any new visit.
  settings.keepHistory.set(velmora_interface::KeepHistory::day);
  FakeHistoryStore::settle();
  ASSERT_EQ(store.prunes.size(), 2u);
  // The clock still stands at launch plus one day, so keeping one day puts the cutoff exactly at
  // launch.
  EXPECT_EQ(store.prunes[1], dateFromMilliseconds(launchMs));
}

}  // namespace
}  // namespace velmora::history
