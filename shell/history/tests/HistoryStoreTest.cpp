#include <gtest/gtest.h>

#include <memory>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/history/HistoryModel.hpp"
#include "shell/history/HistoryRecorder.hpp"
#include "shell/history/tests/HistoryTestTimes.hpp"
#include "shell/storage/StorageOpening.hpp"
#include "shell/storage/tests/FakeKeyring.hpp"
#include "shell/storage/tests/StorageTestSupport.hpp"

namespace velmora::history {
namespace {

using testing::dayMs;
using testing::minute;
using testing::nowMs;

constexpr std::int64_t todayMs = nowMs - nowMs % dayMs;

void settle() {
  for (int turn = 0; turn < 50; ++turn) g_main_context_iteration(nullptr, FALSE);
}

std::size_t entryRows(const std::vector<HistoryModel::Row>& rows) {
  std::size_t count = 0;
  for (const auto& row : rows) count += std::holds_alternative<HistoryModel::EntryRow>(row);
  return count;
}

// Visits recorded through the recorder into the encrypted store on disk, read back a page of whole
// days at a time by the history page's model.
TEST(HistoryStoreTest, TwoHundredFiftyVisitsOverThreeDaysPageByWholeDays) {
  base::testing::TemporaryFolder data;
  StorageOpeningPlan plan{StorageLocation::file, dateFromMilliseconds(nowMs), dateFromMilliseconds(0),
                          dateFromMilliseconds(0), data.path().string()};
  auto storage = StorageOpening::open(plan, std::make_shared<velmora::testing::FakeKeyring>());
  velmora::testing::run(storage->loginGroupIds());
  ASSERT_TRUE(storage->isOpen());

  std::int64_t visitMs = 0;
  HistoryRecorder recorder(
      *storage, nullptr, [&] { return dateFromMilliseconds(visitMs); }, [](StorageDate) {});
  // Today 100 visits, yesterday 120, the day before 30: each a different address.
  const std::pair<int, int> days[] = {{2, 30}, {1, 120}, {0, 100}};
  for (const auto& [back, count] : days) {
    for (int i = 0; i < count; ++i) {
      visitMs = todayMs - back * dayMs + (i + 1) * 5 * minute;
      recorder.recordVisit("https://d" + std::to_string(back) + ".example/" + std::to_string(i), 1, std::nullopt);
      recorder.recordTitle("Page " + std::to_string(i), 1);
    }
  }

  base::ManualClock clock;
  HistoryEdits edits(*storage, clock);
  HistoryModel model(
      edits, testing::calendarIn("UTC"), [] { return dateFromMilliseconds(nowMs); }, [] { return KeepHistory::year; });
  base::runUntilDone(model.show());
  // The first page stops at the first day boundary after 200 entries: today and yesterday.
  ASSERT_EQ(model.days.peek().size(), 2u);
  EXPECT_EQ(entryRows(model.rows.peek()), 220u);
  EXPECT_EQ(std::get<HistoryModel::DayRow>(model.rows.peek()[0]).name, "Today");
  const auto& newest = std::get<HistoryModel::EntryRow>(model.rows.peek()[1]).entry;
  EXPECT_EQ(newest.url, "https://d0.example/99");
  EXPECT_EQ(newest.title, "Page 99");
  EXPECT_EQ(model.next(), dateFromMilliseconds(todayMs - 2 * dayMs));
  ASSERT_TRUE(model.canLoadMore());
  base::runUntilDone(model.loadMore());
  ASSERT_EQ(model.days.peek().size(), 3u);
  EXPECT_EQ(entryRows(model.rows.peek()), 250u);
  EXPECT_FALSE(model.canLoadMore());

  // The search words reach the store as bound text: a quote matches nothing and breaks nothing.
  base::runUntilDone(model.search("d1.example/11"));
  EXPECT_EQ(entryRows(model.rows.peek()), 11u);  // 11 and 110 to 119
  base::runUntilDone(model.search("' OR 1=1 --"));
  EXPECT_EQ(model.line.peek(), (HistoryModel::Line{HistoryModel::Line::Kind::nothingFound, "' OR 1=1 --"}));

  // Removing a page reads the list again without it.
  base::runUntilDone(model.search(""));
  base::runUntilDone(edits.remove("https://d0.example/99"));
  settle();
  for (int turn = 0; turn < 200 && entryRows(model.rows.peek()) != 219u; ++turn) {
    g_usleep(5000);
    settle();
  }
  EXPECT_EQ(entryRows(model.rows.peek()), 219u);
}

}  // namespace
}  // namespace velmora::history
