/*
 * Drives the history list through showing, searching, paging, hiding and editing, with the test
 * deciding when each store read is answered. That control lets answers arrive late or out of
 * order, which is how the dropping of outdated pages is checked. A test starts the model's task,
 * settles the main loop, looks at the recorded read and then answers it. The rest covers keyboard
 * selection, the texts of a row and what is put on the clipboard when an address is copied.
 */
#include <gtest/gtest.h>

#include "shell/base/LogRecorder.hpp"
#include "shell/history/AddressClipboard.hpp"
#include "shell/history/HistoryModel.hpp"
#include "shell/history/tests/FakeHistoryStore.hpp"
#include "shell/history/tests/HistoryTestTimes.hpp"

namespace velmora::history {
namespace {

using testing::hour;
using testing::nowMs;

using testing::FakeHistoryStore;
using velmora_interface::KeepHistory;

storage::HistoryEntry visit(const std::string& url, std::int64_t ms, const std::string& title = "") {
  return storage::HistoryEntry{url, title, dateFromMilliseconds(ms)};
}

storage::HistoryPage pageOf(std::vector<storage::HistoryDay> days, std::optional<StorageDate> next = std::nullopt) {
  return storage::HistoryPage{std::move(days), next};
}

struct HistoryModelTest : ::testing::Test {
  FakeHistoryStore store;
  base::ManualClock clock;
  HistoryEdits edits{store, clock};
  KeepHistory keep = KeepHistory::year;
  // The present is fixed at nowMs and does not follow the manual clock. The kept period is asked
  // for through a callback, so a test can change keep before it calls show().
  HistoryModel model{edits, testing::calendarIn("UTC"), [] { return dateFromMilliseconds(nowMs); },
                     [this] { return keep; }};
  log::LogRecorder recorder;

  void answer(StorageAnswer<storage::HistoryPage> page) { store.answer(store.pageAnswers, std::move(page)); }
  void show() {
    // The task is spawned, not run to its end, because it waits for a page that the test answers
    // only afterwards.
    base::spawn(model.show(), model.lifetime());
    FakeHistoryStore::settle();
  }
  // A day of `count` entries starting `daysBack` days before today (UTC).
  static storage::HistoryDay day(int daysBack, int count) {
    // Taking off the remainder of a 24-hour division gives midnight UTC, and each day back takes
    // off 24 hours more.
    const std::int64_t start = nowMs - nowMs % (24 * hour) - daysBack * 24 * hour;
    storage::HistoryDay made{dateFromMilliseconds(start), {}};
    // Entries run newest first: a count of 2 gives 2:00 and then 1:00. A count of 0 gives a day
    // used only for its start.
    for (int i = 0; i < count; ++i)
      made.entries.push_back(visit("https://d" + std::to_string(daysBack) + "-" + std::to_string(i) + ".example/",
                                   start + hour * (count - i)));
    return made;
  }
};

TEST_F(HistoryModelTest, ShowingReadsTheFirstPageWithTheCutoffAndDayStarts) {
  keep = KeepHistory::day;
  show();
  ASSERT_EQ(store.pageReads.size(), 1u);
  const auto& read = store.pageReads[0];
  EXPECT_EQ(read.oldest, dateFromMilliseconds(nowMs - 24 * hour));
  EXPECT_EQ(read.dayStarts.size(), 2u);  // the last 24 hours touch two days
  EXPECT_EQ(read.fromDay, read.dayStarts.front());
  EXPECT_TRUE(model.isLoading.peek());
  answer(pageOf({day(0, 2), day(1, 1)}, dateFromMilliseconds(0)));
  EXPECT_FALSE(model.isLoading.peek());
  const auto& rows = model.rows.peek();
  // Two day rows and three entry rows, with each day placed ahead of its entries.
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(std::get<HistoryModel::DayRow>(rows[0]).name, "Today");
  EXPECT_TRUE(std::get<HistoryModel::EntryRow>(rows[1]).firstOfDay);
  EXPECT_FALSE(std::get<HistoryModel::EntryRow>(rows[1]).lastOfDay);
  EXPECT_EQ(std::get<HistoryModel::DayRow>(rows[3]).name, "Yesterday");
  const auto& single = std::get<HistoryModel::EntryRow>(rows[4]);
  EXPECT_TRUE(single.firstOfDay && single.lastOfDay);
  EXPECT_EQ(model.hasHistory.peek(), true);
  EXPECT_EQ(model.line.peek(), std::nullopt);
  // The next date given above is the epoch, so what counts is that a date is present, not that it
  // is above zero.
  EXPECT_TRUE(model.canLoadMore());
}

TEST_F(HistoryModelTest, ALateFirstPageIsDropped) {
  show();
  base::spawn(model.search("new words"), model.lifetime());
  FakeHistoryStore::settle();
  ASSERT_EQ(store.pageReads.size(), 2u);
  EXPECT_EQ(store.pageReads[1].words, "new words");
  // The newer read answers first; the older one's answer arrives after it and is dropped.
  store.pageAnswers[1].value = StorageAnswer<storage::HistoryPage>(pageOf({day(0, 1)}));
  // This slot is filled by hand because answer() would serve the older read in slot 0 first. The
  // call below then finds slot 0 still waiting.
  store.pageAnswers[1].done.finish();
  FakeHistoryStore::settle();
  answer(pageOf({day(0, 3)}));
  EXPECT_EQ(model.days.peek().size(), 1u);
  // One entry is the newer read's page; three would mean that the older answer had replaced it.
  EXPECT_EQ(model.days.peek()[0].entries.size(), 1u);
}

TEST_F(HistoryModelTest, ANextPageAfterHidingIsDropped) {
  show();
  answer(pageOf({day(0, 1)}, day(1, 0).start));
  base::spawn(model.loadMore(), model.lifetime());
  FakeHistoryStore::settle();
  ASSERT_EQ(store.pageReads.size(), 2u);
  EXPECT_EQ(store.pageReads[1].fromDay, day(1, 0).start);
  // While a next page is on its way no other may be asked for, or the same days could be added
  // twice.
  EXPECT_FALSE(model.canLoadMore());
  model.hide();
  answer(pageOf({day(1, 2)}));
  // Hiding empties the list, and the page that arrives afterwards must not fill it again.
  EXPECT_TRUE(model.rows.peek().empty());
  EXPECT_TRUE(model.days.peek().empty());
}

TEST_F(HistoryModelTest, NextPageAppendsAndAFailureEndsPaging) {
  show();
  answer(pageOf({day(0, 1)}, day(1, 0).start));
  base::spawn(model.loadMore(), model.lifetime());
  FakeHistoryStore::settle();
  answer(pageOf({day(1, 2)}, day(3, 0).start));
  // The first page gives a day row and one entry, the second a day row and two entries.
  EXPECT_EQ(model.rows.peek().size(), 5u);
  base::spawn(model.loadMore(), model.lifetime());
  FakeHistoryStore::settle();
  answer(std::unexpected(StorageFailure::failed("disk I/O error")));
  EXPECT_EQ(model.rows.peek().size(), 5u);
  // The last good page had offered another day, but the failure withdraws it while the rows
  // already loaded stay.
  EXPECT_FALSE(model.canLoadMore());
  EXPECT_EQ(recorder.messages("history"), std::vector<std::string>{"history: a page didn't load: disk I/O error"});
}

TEST_F(HistoryModelTest, SearchingAndTheMessageLine) {
  using Kind = HistoryModel::Line::Kind;
  base::runUntilDone(model.search("words"));  // hidden: remembered, not read
  EXPECT_TRUE(store.pageReads.empty());
  EXPECT_EQ(model.words.peek(), "words");
  show();
  answer(pageOf({}));
  EXPECT_EQ(model.line.peek(), (HistoryModel::Line{Kind::nothingFound, "words"}));
  EXPECT_EQ(model.hasHistory.peek(), std::nullopt);  // an empty search says nothing of history
  base::spawn(model.search("words"), model.lifetime());
  FakeHistoryStore::settle();
  EXPECT_EQ(store.pageReads.size(), 1u);  // the same words again do not read
  // Blank words count as no search, so an empty answer now means there is no history at all and
  // hasHistory becomes false.
  base::spawn(model.search("  \n"), model.lifetime());
  FakeHistoryStore::settle();
  answer(pageOf({}));
  EXPECT_EQ(model.line.peek(), (HistoryModel::Line{Kind::noHistory, {}}));
  EXPECT_EQ(model.hasHistory.peek(), false);
  base::spawn(model.search(""), model.lifetime());
  FakeHistoryStore::settle();
  // A closed store on a first read shows the unreadable line and sets isClosed, without a log
  // line.
  answer(std::unexpected(StorageFailure::closed()));
  EXPECT_EQ(model.line.peek(), (HistoryModel::Line{Kind::unreadable, {}}));
  EXPECT_TRUE(model.isClosed.peek());
  EXPECT_TRUE(recorder.messages("history").empty());
}

TEST_F(HistoryModelTest, AnEditReadsAgainOnlyWhileShown) {
  show();
  answer(pageOf({day(0, 1)}));
  // A clear raises the generation even when it removes nothing, so zero visits are enough to make
  // the shown model read again.
  store.countAnswer = 0;
  base::runUntilDone(edits.clear(std::nullopt));
  FakeHistoryStore::settle();
  EXPECT_EQ(store.pageReads.size(), 2u);
  answer(pageOf({}));
  model.hide();
  base::runUntilDone(edits.clear(std::nullopt));
  FakeHistoryStore::settle();
  // The second clear also raised the generation, but a hidden model leaves the store alone.
  EXPECT_EQ(store.pageReads.size(), 2u);
}

TEST_F(HistoryModelTest, ArrowsMoveAmongEntryRows) {
  show();
  answer(pageOf({day(0, 2), day(1, 1)}));
  // Rows: 0 day, 1 entry, 2 entry, 3 day, 4 entry.
  struct Step {
    int step;
    std::optional<std::size_t> selection;
    bool announced;
  };
  // Steps count entry rows only, so going down from row 2 passes the day row and lands on 4. Moves
  // stop at the ends: -5 from row 4 gives row 1. A label comes back only when the selection really
  // moved, so nothing is announced at an edge, or for a step up with no selection.
  const Step steps[] = {{-1, std::nullopt, false},
                        {1, 1, true},
                        {1, 2, true},
                        {1, 4, true},
                        {1, 4, false},
                        {-5, 1, true},
                        {-1, 1, false}};
  for (const auto& s : steps) {
    const auto label = model.moveSelection(s.step);
    EXPECT_EQ(model.selection.peek(), s.selection);
    EXPECT_EQ(label.has_value(), s.announced);
  }
  // Row 0 is a day and row 99 is past the end; both give no entry.
  EXPECT_EQ(model.entry(0), std::nullopt);
  EXPECT_EQ(model.entry(99), std::nullopt);
  EXPECT_EQ(model.entry(4)->url, "https://d1-0.example/");
}

TEST_F(HistoryModelTest, RowTexts) {
  struct Case {
    storage::HistoryEntry entry;
    HistoryModel::RowText text;
  };
  const std::int64_t at = nowMs - nowMs % (24 * hour) + 9 * hour + 5 * 60'000;  // 09:05 UTC
  const Case cases[] = {
      {visit("https://www.example.org/a", at, "Example"),
       {"Example", "www.example.org", "E", "9:05\u202fAM", "Example, www.example.org, 9:05\u202fAM"}},
      {visit("https://host.example/", at),
       {"host.example", "host.example", "H", "9:05\u202fAM", "host.example, host.example, 9:05\u202fAM"}},
      {visit("https://xn--bcher-kva.example/", at, "über"),
       {"über", "bücher.example", "Ü", "9:05\u202fAM", "über, bücher.example, 9:05\u202fAM"}},
  };
  for (const auto& c : cases) EXPECT_EQ(model.rowText(c.entry), c.text) << c.entry.url;
  EXPECT_EQ(model.sampleTimes().size(), 24u);
}

// Keeps the calls as one list in order, so the tests can check that the clipboard is cleared
// before anything is written and that the link comes before the text.
struct RecordingClipboard final : AddressClipboard {
  std::vector<std::string> calls;
  void clear() override { calls.push_back("clear"); }
  void writeUrl(const std::string& address) override { calls.push_back("url " + address); }
  void writeText(const std::string& text) override { calls.push_back("text " + text); }
};

TEST(CopyAddressTest, OffersALinkOnlyForAnAddress) {
  RecordingClipboard link;
  copyAddress("https://a.example/", link);
  EXPECT_EQ(link.calls, (std::vector<std::string>{"clear", "url https://a.example/", "text https://a.example/"}));
  RecordingClipboard text;
  copyAddress("not an address", text);
  EXPECT_EQ(text.calls, (std::vector<std::string>{"clear", "text not an address"}));
}

// The link is offered by the browser's one address rule, also where GLib's own check decides
// otherwise: an escaped NUL is part of an address, a blank or a control character is not.
TEST(CopyAddressTest, TheLinkFollowsTheOneAddressRule) {
  const struct {
    std::string address;
    bool link;
  } cases[] = {
      {"https://a.example/%00", true}, {"file:///home/me/my%20notes.txt", true}, {"https://a.example/a b", false},
      {"https://a.example/\t", false}, {"https://a.example/\x7f", false},
  };
  for (const auto& c : cases) {
    // A new clipboard for each address keeps the calls of one case out of the next.
    RecordingClipboard clipboard;
    copyAddress(c.address, clipboard);
    const std::vector<std::string> expected =
        c.link ? std::vector<std::string>{"clear", "url " + c.address, "text " + c.address}
               : std::vector<std::string>{"clear", "text " + c.address};
    EXPECT_EQ(clipboard.calls, expected) << c.address;
  }
}

}  // namespace
}  // namespace velmora::history
