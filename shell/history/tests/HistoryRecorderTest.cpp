#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <deque>

#include "shell/base/Clock.hpp"
#include "shell/base/Completion.hpp"
#include "shell/history/HistoryRecorder.hpp"
#include "shell/history/tests/FakeHistoryStore.hpp"

namespace velmora::history {
namespace {

using testing::FakeHistoryStore;
using namespace std::chrono_literals;
constexpr std::int64_t day = 86'400'000;

// Title waits that end only when the test says so.
class FakeWaits {
 public:
  HistoryRecorder::Sleep sleep() {
    return [this](std::chrono::milliseconds wait) -> base::Task<void> {
      base::Completion done;
      running_.emplace_back(wait, done);
      co_await done;
    };
  }
  // The lengths of the waits that run, oldest first, once the recorder's tasks have started.
  std::vector<std::chrono::milliseconds> running() {
    settle();
    std::vector<std::chrono::milliseconds> out;
    for (const auto& [wait, done] : running_) out.push_back(wait);
    return out;
  }
  // Ends the oldest running wait and lets the recorder go on.
  void endOne() {
    settle();
    ASSERT_FALSE(running_.empty());
    auto [wait, done] = running_.front();
    running_.pop_front();
    done.finish();
    settle();
  }

 private:
  static void settle() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }

  std::deque<std::pair<std::chrono::milliseconds, base::Completion>> running_;
};

struct HistoryRecorderTest : ::testing::Test {
  FakeWaits waits;
  FakeHistoryStore store;
  base::ManualClock clock{1'700'000'000'000};
  HistoryEdits edits{store, clock};
  RecentPages recent{store, &edits, clock};
  std::int64_t nowMs = 1'700'000'000'000;
  std::vector<StorageDate> pruneCalls;
  HistoryRecorder recorder{store, &recent, [this] { return dateFromMilliseconds(nowMs); },
                           [this](StorageDate at) { pruneCalls.push_back(at); }, waits.sleep()};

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
  waits.endOne();
  const std::vector<std::pair<std::string, std::string>> expected{{"https://a.example/p", "A page"},
                                                                  {"https://a.example/p", "Part"}};
  EXPECT_EQ(store.titles, expected);
  ASSERT_EQ(recent.pages.peek().size(), 1u);
  EXPECT_EQ(recent.pages.peek()[0].title, "Part");
}

// A page that sets its title every few milliseconds gets a write at once, then one per wait with
// its latest title, the waits growing while it goes on; a quiet wait lets the next title through at
// once again.
TEST_F(HistoryRecorderTest, ATitleFloodIsWrittenOncePerGrowingWaitLatestFirst) {
  recorder.recordVisit("https://flood.example/", 1, std::nullopt);
  int next = 0;
  auto flood = [&](int count) {
    for (int i = 0; i < count; ++i) recorder.recordTitle("Title " + std::to_string(next++), 1);
  };
  flood(200);
  EXPECT_EQ(store.titles, (std::vector<std::pair<std::string, std::string>>{{"https://flood.example/", "Title 0"}}));
  std::vector<std::chrono::milliseconds> waited;
  for (int round = 0; round < 8; ++round) {
    ASSERT_EQ(waits.running().size(), 1u);
    waited.push_back(waits.running().front());
    waits.endOne();
    EXPECT_EQ(store.titles.back().second, "Title " + std::to_string(next - 1));
    flood(200);
  }
  EXPECT_EQ(store.titles.size(), 9u);
  EXPECT_EQ(waited, (std::vector<std::chrono::milliseconds>{1s, 2s, 4s, 8s, 16s, 32s, 60s, 60s}));
  // The recent pages follow the store, not every title.
  EXPECT_EQ(recent.pages.peek()[0].title, "Title 1599");

  // Quiet through a wait: the owed title is written, then nothing more is waited for.
  waits.endOne();
  waits.endOne();
  EXPECT_TRUE(waits.running().empty());
  EXPECT_EQ(store.titles.back().second, "Title 1799");
  recorder.recordTitle("Calm", 1);
  EXPECT_EQ(store.titles.back().second, "Calm");
  EXPECT_EQ(waits.running(), std::vector<std::chrono::milliseconds>{1s});
  // A new page's first title does not wait for the last page's wait.
  recorder.recordTitle("Calm again", 1);
  recorder.recordVisit("https://next.example/", 1, std::nullopt);
  recorder.recordTitle("Next", 1);
  EXPECT_EQ(store.titles.back(), std::make_pair(std::string("https://next.example/"), std::string("Next")));
  EXPECT_EQ(store.titles[store.titles.size() - 2].second, "Calm again");
}

// A title still owed when the tab moves on or goes is written against the page it belonged to.
TEST_F(HistoryRecorderTest, AnOwedTitleIsWrittenWhenTheTabMovesOnOrGoes) {
  const struct {
    const char* name;
    std::function<void(HistoryRecorder&)> then;
  } cases[] = {
      {"another page", [](HistoryRecorder& r) { r.recordVisit("https://next.example/", 1, std::nullopt); }},
      {"an internal page", [](HistoryRecorder& r) { r.recordVisit("velmora:history", 1, std::nullopt); }},
      {"the tab goes", [](HistoryRecorder& r) { r.forget(1); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    store.titles.clear();
    recorder.forget(1);
    recorder.recordVisit("https://first.example/", 1, std::nullopt);
    recorder.recordTitle("One", 1);
    recorder.recordTitle("Two", 1);
    c.then(recorder);
    const std::vector<std::pair<std::string, std::string>> expected{{"https://first.example/", "One"},
                                                                    {"https://first.example/", "Two"}};
    EXPECT_EQ(store.titles, expected);
    while (!waits.running().empty()) waits.endOne();
    EXPECT_EQ(store.titles, expected);
  }
}

// A page that pushes a new address into its history in a loop gets a burst of visits written at once,
// then the latest address once per wait, the waits growing while it goes on; other tabs and a tab
// that browses at a person's pace are not held back.
TEST_F(HistoryRecorderTest, APushStateFloodRecordsABurstThenOneVisitPerGrowingWait) {
  int next = 0;
  auto flood = [&](int count) {
    for (int i = 0; i < count; ++i) recorder.recordVisit("https://flood.example/?n=" + std::to_string(next++), 1, "n");
  };
  flood(1000);
  EXPECT_EQ(store.visits.size(), HistoryRecorder::visitBurst);
  EXPECT_EQ(store.visits.back().url, "https://flood.example/?n=9");
  recorder.recordVisit("https://other.example/", 2, std::nullopt);
  EXPECT_EQ(store.visits.back().url, "https://other.example/");

  // The latest address, written when the wait ends with the time it was shown and its Nest.
  const std::int64_t shownAt = nowMs;
  std::vector<std::chrono::milliseconds> waited;
  for (int round = 0; round < 8; ++round) {
    ASSERT_EQ(waits.running().size(), 1u);
    waited.push_back(waits.running().front());
    nowMs += 1000;
    waits.endOne();
    EXPECT_EQ(store.visits.back().url, "https://flood.example/?n=" + std::to_string(next - 1));
    flood(200);
  }
  EXPECT_EQ(store.visits.size(), HistoryRecorder::visitBurst + 1 + 8);
  EXPECT_EQ(waited, (std::vector<std::chrono::milliseconds>{1s, 2s, 4s, 8s, 16s, 32s, 60s, 60s}));
  EXPECT_EQ(store.visits[HistoryRecorder::visitBurst + 1],
            (FakeHistoryStore::Visit{"https://flood.example/?n=999", dateFromMilliseconds(shownAt), "n"}));
  EXPECT_EQ(recent.pages.peek()[0].url, "https://flood.example/?n=2399");

  // Quiet through a wait: the owed visit is written, then the tab records at once again.
  waits.endOne();
  waits.endOne();
  EXPECT_TRUE(waits.running().empty());
  EXPECT_EQ(store.visits.back().url, "https://flood.example/?n=2599");
  recorder.recordVisit("https://calm.example/", 1, std::nullopt);
  EXPECT_EQ(store.visits.back().url, "https://calm.example/");

  // At a person's pace (fewer than the burst in any ten seconds) nothing waits.
  const std::size_t before = store.visits.size();
  for (int i = 0; i < 30; ++i) {
    nowMs += 2000;
    recorder.recordVisit("https://walk.example/" + std::to_string(i), 3, std::nullopt);
  }
  EXPECT_EQ(store.visits.size(), before + 30);
  EXPECT_TRUE(waits.running().empty());
}

// A visit still owed keeps the title its page reports and is written with it when the wait ends or
// when the tab goes.
TEST_F(HistoryRecorderTest, AnOwedVisitIsWrittenWithItsTitleWhenTheWaitEndsOrTheTabGoes) {
  for (const bool tabGoes : {false, true}) {
    SCOPED_TRACE(tabGoes);
    store.visits.clear();
    store.titles.clear();
    recorder.forget(1);
    for (int i = 0; i <= static_cast<int>(HistoryRecorder::visitBurst); ++i)
      recorder.recordVisit("https://p.example/" + std::to_string(i), 1, std::nullopt);
    const std::string owed = "https://p.example/" + std::to_string(HistoryRecorder::visitBurst);
    recorder.recordTitle("Owed page", 1);
    recorder.recordVisit(owed + "#part", 1, std::nullopt);
    EXPECT_EQ(store.visits.size(), HistoryRecorder::visitBurst);
    EXPECT_TRUE(store.titles.empty());
    if (tabGoes) {
      recorder.forget(1);
    } else {
      waits.endOne();
    }
    EXPECT_EQ(store.visits.back().url, owed);
    EXPECT_EQ(store.titles, (std::vector<std::pair<std::string, std::string>>{{owed, "Owed page"}}));
    recorder.recordTitle("Owed page", 1);
    EXPECT_EQ(store.titles.size(), 1u);
    while (!waits.running().empty()) waits.endOne();
    EXPECT_EQ(store.visits.size(), HistoryRecorder::visitBurst + 1);
  }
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
