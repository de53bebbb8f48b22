/*
 * Checks the rows the Connections model builds from a traffic log: their order, the grouping by
 * Berlin calendar day, and when they are rebuilt or cleared. A test typically fills the fake
 * store, builds log and model with makeLog(), calls show() and compares the rows in the short form
 * that shape() gives. The log under the model is the real class, so the results also depend on how
 * it loads, merges and unloads.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <memory>

#include "shell/base/Task.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/connections/ConnectionsModel.hpp"
#include "shell/connections/tests/FakeConnectionStorage.hpp"
#include "shell/interface/CoreOperations.hpp"

namespace velmora::connections {
namespace {

namespace vi = velmora_interface;
using testing::FakeConnectionStorage;
using Row = ConnectionsRow;

std::unique_ptr<icu::TimeZone> berlinZone() {
  return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone("Europe/Berlin"));
}
history::HistoryCalendar berlin() { return history::HistoryCalendar(*berlinZone(), icu::Locale("en", "US")); }

// A Berlin wall time in milliseconds; `second` picks the second of a repeated hour.
std::int64_t local(int year, int month, int day, int hour, int minute, bool second = false) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> calendar(
      icu::Calendar::createInstance(*berlinZone(), icu::Locale("en", "US"), status));
  // On 27 October 2024 02:30 comes twice: FIRST gives the summer-time one, 00:30 UTC, and LAST the
  // one an hour later, 01:30 UTC.
  calendar->setRepeatedWallTimeOption(second ? UCAL_WALLTIME_LAST : UCAL_WALLTIME_FIRST);
  // set() below leaves the milliseconds alone, so without this the current time's would stay in
  // the result.
  calendar->clear();
  calendar->set(year, month - 1, day, hour, minute, 0);
  return static_cast<std::int64_t>(calendar->getTime(status));
}

vi::ConnectionRecord record(std::int64_t id, std::int64_t startedMs, std::string kind = "update-check") {
  return {.id = id, .kind = std::move(kind), .host = "updates.velmora.app", .startedMs = startedMs};
}

const Row lead{Row::Lead{
    "Connections Velmora makes for itself, newest first. Websites you visit, and everything they load, aren't "
    "listed."}};

// The rows in short: "lead", "day Today", "entry 3 first", "entry 2 last", …
std::vector<std::string> shape(const std::vector<Row>& rows) {
  std::vector<std::string> out;
  for (const Row& row : rows) {
    if (std::holds_alternative<Row::Lead>(row.value)) out.push_back("lead");
    if (std::holds_alternative<Row::Notice>(row.value)) out.push_back("notice");
    if (const auto* day = std::get_if<Row::Day>(&row.value)) out.push_back("day " + day->name);
    if (const auto* entry = std::get_if<Row::Entry>(&row.value))
      out.push_back("entry " + std::to_string(entry->entry.id) + (entry->isFirst ? " first" : "") +
                    (entry->isLast ? " last" : ""));
    if (const auto* empty = std::get_if<Row::Empty>(&row.value)) out.push_back("empty " + empty->title);
    if (const auto* foot = std::get_if<Row::Foot>(&row.value)) out.push_back("foot " + foot->text);
  }
  return out;
}

class ConnectionsModelTest : public ::testing::Test {
 protected:
  void makeLog(std::vector<vi::ConnectionKind> inventory = core::connectionInventory()) {
    log_ = std::make_unique<TrafficLog>(storage_, std::move(inventory), std::vector<vi::ConnectionRecord>{},
                                        LogContents::real, clock_);
    model_ = std::make_unique<ConnectionsModel>(*log_, berlin(), clock_);
  }
  void show() { base::runUntilDone(model_->show()); }
  void spin() {
    // FALSE keeps a turn from blocking when nothing is queued; one piece of work may queue
    // another, hence several turns.
    for (int i = 0; i < 20; ++i) g_main_context_iteration(nullptr, FALSE);
  }

  // The log refers to the storage and the clock, and the model to the log, so they are declared in
  // this order and destroyed in reverse. The time is 00:30 on 12 June, so connections two minutes
  // apart can fall on two days.
  base::ManualClock clock_{local(2024, 6, 12, 0, 30)};
  FakeConnectionStorage storage_;
  std::unique_ptr<TrafficLog> log_;
  std::unique_ptr<ConnectionsModel> model_;
};

TEST_F(ConnectionsModelTest, WithoutConnections) {
  makeLog({});
  show();
  ASSERT_EQ(model_->rows().peek().size(), 2u);
  EXPECT_EQ(model_->rows().peek()[0], lead);
  EXPECT_EQ(model_->rows().peek()[1],
            (Row{Row::Empty{"Velmora makes no connections of its own.",
                            "If a later version adds one, such as checking for updates, each connection shows here as "
                            "it happens, with what it sends."}}));
  makeLog();
  storage_.readFailure = StorageFailure::failed("gone");
  // Has to have no effect: a failed read gives no list, and load() resets the flag, so no foot row
  // appears.
  storage_.list.olderLeftOut = true;
  show();
  EXPECT_EQ(shape(model_->rows().peek()),
            (std::vector<std::string>{"lead", "notice", "empty No connections in the last 30 days."}));
  EXPECT_EQ(std::get<Row::Empty>(model_->rows().peek()[2].value).detail, std::nullopt);
}

TEST_F(ConnectionsModelTest, GroupsByLocalDayAroundMidnight) {
  // 23:59 and 00:01 are two minutes apart but on different days; entries 2 and 1, almost sixteen
  // hours apart, share one.
  storage_.list.records = {record(3, local(2024, 6, 12, 0, 1)), record(2, local(2024, 6, 11, 23, 59)),
                           record(1, local(2024, 6, 11, 8, 0), "no-such-kind")};
  storage_.list.olderLeftOut = true;
  makeLog();
  show();
  EXPECT_EQ(shape(model_->rows().peek()),
            (std::vector<std::string>{"lead", "day Today", "entry 3 first last", "day Yesterday", "entry 2 first",
                                      "entry 1 last", "foot Older connections from the last 30 days aren't shown."}));
  const auto& entry = std::get<Row::Entry>(model_->rows().peek()[2].value).entry;
  // The expected time comes from the same formatter, so the test doesn't depend on how ICU's data
  // writes a short time.
  const auto formatter = history::makeShortTimeFormatter(berlin());
  EXPECT_EQ(entry.time, history::formatDate(*formatter, dateFromMilliseconds(local(2024, 6, 12, 0, 1))));
  EXPECT_EQ(entry.words, core::connectionRowWords(storage_.list.records[0], log_->kind("update-check")));
  EXPECT_EQ(entry.label, entry.time + ", " + entry.words.spoken);
  // A kind the inventory lacks still gets its row, worded without a kind.
  EXPECT_EQ(std::get<Row::Entry>(model_->rows().peek()[5].value).entry.words,
            core::connectionRowWords(storage_.list.records[2], std::nullopt));
}

// Day groups have to follow the calendar, not blocks of 24 hours. Entry 2, at 00:05 on the long
// day, lies 24 hours and 55 minutes before the midnight that ends it, yet belongs under Yesterday
// with entries 5, 4 and 3.
TEST_F(ConnectionsModelTest, DaysAcrossDaylightSavingChanges) {
  // 27 October 2024 has 25 hours in Berlin (02:00–03:00 twice); 31 March 2024 has 23.
  storage_.list.records = {record(6, local(2024, 10, 28, 0, 10)),       record(5, local(2024, 10, 27, 23, 30)),
                           record(4, local(2024, 10, 27, 2, 30, true)), record(3, local(2024, 10, 27, 2, 30)),
                           record(2, local(2024, 10, 27, 0, 5)),        record(1, local(2024, 3, 31, 3, 1))};
  clock_.setWallMilliseconds(local(2024, 10, 28, 9, 0));
  makeLog();
  show();
  EXPECT_EQ(
      shape(model_->rows().peek()),
      (std::vector<std::string>{"lead", "day Today", "entry 6 first last", "day Yesterday", "entry 5 first", "entry 4",
                                "entry 3", "entry 2 last", "day Sunday, March 31", "entry 1 first last"}));
  // The time column's samples: one per hour of the day, the hour the spring change skips left out.
  clock_.setWallMilliseconds(local(2024, 3, 31, 12, 0));
  EXPECT_EQ(model_->timeSamples().size(), 23u);
  clock_.setWallMilliseconds(local(2024, 6, 12, 12, 0));
  EXPECT_EQ(model_->timeSamples().size(), 24u);
}

TEST_F(ConnectionsModelTest, FollowsTheLogOnlyWhileShown) {
  makeLog();
  int published = 0;
  base::Tracker watcher([&] {
    (void)model_->rows().get();
    ++published;
  });
  show();
  spin();
  // One run for the watcher's first reading and one for the rows of the finished load; the load's
  // separate changes to the log don't show as extra runs.
  EXPECT_EQ(published, 2);
  EXPECT_EQ(storage_.reads, 1);

  const ConnectionID id = base::runUntilDone(log_->start("update-check", "updates.velmora.app"));
  spin();
  EXPECT_EQ(shape(model_->rows().peek()), (std::vector<std::string>{"lead", "day Today", "entry 1 first last"}));
  EXPECT_EQ(published, 3);
  model_->close();
  spin();
  EXPECT_TRUE(model_->rows().peek().empty());
  EXPECT_FALSE(log_->stored().peek().has_value());
  log_->end(id, {vi::ConnectionOutcome::Done{}}, std::nullopt, std::nullopt);
  base::runUntilDone(log_->start("update-download", "updates.velmora.app"));
  spin();
  EXPECT_TRUE(model_->rows().peek().empty());  // closed: no rows are built
  // The fourth run is the clearing on close; the end and the start after it add none.
  EXPECT_EQ(published, 4);
}

TEST_F(ConnectionsModelTest, AReadThatEndsAfterClosingBuildsNothing) {
  makeLog();
  storage_.readGate.emplace();
  bool done = false;
  // Model and flag are parameters, not captures: a coroutine keeps its parameters, while the
  // lambda object is gone after this statement.
  base::spawn([](ConnectionsModel& model, bool& finished) -> base::Task<void> {
    co_await model.show();
    finished = true;
  }(*model_, done));
  spin();
  // Closes while the read still waits at the gate, so its answer comes for a load that no longer
  // counts. show() must still finish.
  model_->close();
  storage_.readGate->finish();
  for (int i = 0; i < 1000 && !done; ++i) g_main_context_iteration(nullptr, TRUE);
  ASSERT_TRUE(done);
  EXPECT_TRUE(model_->rows().peek().empty());
}

}  // namespace
}  // namespace velmora::connections
