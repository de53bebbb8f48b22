#include <gtest/gtest.h>

#include "shell/base/Clock.hpp"
#include "shell/history/HistoryRecorder.hpp"
#include "shell/history/tests/FakeHistoryStore.hpp"

namespace velmora::history {
namespace {

using testing::FakeHistoryStore;
constexpr std::int64_t day = 86'400'000;

struct HistoryRecorderTest : ::testing::Test {
  FakeHistoryStore store;
  base::ManualClock clock{1'700'000'000'000};
  HistoryEdits edits{store, clock};
  RecentPages recent{store, &edits, clock};
  std::int64_t nowMs = 1'700'000'000'000;
  std::vector<StorageDate> pruneCalls;
  HistoryRecorder recorder{store, &recent, [this] { return dateFromMilliseconds(nowMs); },
                           [this](StorageDate at) { pruneCalls.push_back(at); }};

  std::vector<std::string> visitedUrls() const {
    std::vector<std::string> urls;
    for (const auto& visit : store.visits) urls.push_back(visit.url);
    return urls;
  }
};

TEST_F(HistoryRecorderTest, RecordsOnlyNewWebVisits) {
  const std::string longPath(8200, 'a');
  struct Case {
    const char* name;
    std::vector<std::string> addresses;  // shown one after another in tab 1
    std::vector<std::string> recorded;
  };
  const Case cases[] = {
      {"a page, another, the first again",
       {"https://a.example/", "https://b.example/", "https://a.example/"},
       {"https://a.example/", "https://b.example/", "https://a.example/"}},
      {"a fragment and a reload",
       {"https://a.example/p", "https://a.example/p#part", "https://a.example/p"},
       {"https://a.example/p"}},
      {"a fragment is cut", {"https://a.example/p#top"}, {"https://a.example/p"}},
      {"an internal page between",
       {"https://a.example/", "velmora:history", "https://a.example/"},
       {"https://a.example/", "https://a.example/"}},
      {"other schemes", {"ftp://files.example/", "about:blank", "file:///tmp/x"}, {}},
      {"capital schemes", {"HTTPS://a.example/", "Http://b.example/"}, {"HTTPS://a.example/", "Http://b.example/"}},
      {"over the length limit",
       {"https://a.example/" + longPath, "https://a.example/" + longPath.substr(0, 100) + "#" + longPath},
       {"https://a.example/" + longPath.substr(0, 100)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store.visits.clear();
    recorder.forget(1);
    for (const auto& address : c.addresses) recorder.recordVisit(address, 1, "nest");
    EXPECT_EQ(visitedUrls(), c.recorded);
  }
}

TEST_F(HistoryRecorderTest, KeepsTabsApartAndWritesTheVisitWithItsTimeAndNest) {
  recorder.recordVisit("https://a.example/", 1, "first");
  recorder.recordVisit("https://a.example/", 2, std::nullopt);
  recorder.recordVisit("https://a.example/", 1, "first");
  ASSERT_EQ(store.visits.size(), 2u);
  EXPECT_EQ(store.visits[0], (FakeHistoryStore::Visit{"https://a.example/", dateFromMilliseconds(nowMs), "first"}));
  EXPECT_EQ(store.visits[1].nestId, std::nullopt);
  recorder.forget(1);
  recorder.recordVisit("https://a.example/", 1, "first");
  EXPECT_EQ(store.visits.size(), 3u);
}

TEST_F(HistoryRecorderTest, SavesEachNewTitleOnceAgainstTheShownAddress) {
  recorder.recordTitle("Early", 1);  // nothing recorded yet
  recorder.recordVisit("https://a.example/p", 1, std::nullopt);
  for (int i = 0; i < 100; ++i) recorder.recordTitle("A page", 1);
  recorder.recordTitle(std::nullopt, 1);
  recorder.recordTitle("", 1);
  recorder.recordVisit("https://a.example/p#part", 1, std::nullopt);
  recorder.recordTitle("Part", 1);
  const std::vector<std::pair<std::string, std::string>> expected{{"https://a.example/p", "A page"},
                                                                  {"https://a.example/p", "Part"}};
  EXPECT_EQ(store.titles, expected);
  ASSERT_EQ(recent.pages.peek().size(), 1u);
  EXPECT_EQ(recent.pages.peek()[0].title, "Part");
}

TEST_F(HistoryRecorderTest, SeededTabRecordsOnlyWhenItMovesOn) {
  recorder.seed(4, "https://saved.example/#x", "Saved");
  recorder.recordVisit("https://saved.example/", 4, std::nullopt);
  recorder.recordTitle("Saved", 4);
  EXPECT_TRUE(store.visits.empty());
  EXPECT_TRUE(store.titles.empty());
  recorder.recordVisit("https://next.example/", 4, std::nullopt);
  EXPECT_EQ(visitedUrls(), std::vector<std::string>{"https://next.example/"});
}

TEST_F(HistoryRecorderTest, AsksForAPruneOnceADay) {
  const std::int64_t start = nowMs;
  struct Step {
    std::int64_t at;
    std::size_t calls;
  };
  const Step steps[] = {
      {start + day - 1, 0}, {start + day, 1}, {start + day + 5, 1}, {start + 2 * day - 1, 1}, {start + 2 * day, 2}};
  int page = 0;
  for (const auto& step : steps) {
    nowMs = step.at;
    recorder.recordVisit("https://p" + std::to_string(page++) + ".example/", 1, std::nullopt);
    EXPECT_EQ(pruneCalls.size(), step.calls) << step.at - start;
  }
  EXPECT_EQ(pruneCalls.back(), dateFromMilliseconds(start + 2 * day));
}

TEST_F(HistoryRecorderTest, NoVisitAsksForAPruneWithoutANewVisit) {
  nowMs += 2 * day;
  recorder.recordVisit("velmora:history", 1, std::nullopt);
  EXPECT_TRUE(pruneCalls.empty());
}

}  // namespace
}  // namespace velmora::history
