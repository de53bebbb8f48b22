/*
 * Tests the traffic log against real stores from the storage test support, one in memory and one
 * closed, and against the fake one, whose failures and gates a test sets by hand. The tests drive
 * start(), end(), load() and unload() with a clock that moves only when told, and compare the
 * lists, ids and log lines that result. Gated reads are started with begin() and awaited with
 * spinUntil(), with changes made in between; other tasks run to their end in run(). Ids tell the
 * two places apart: positive for the store's rows, counting down from -1 for memory.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <memory>

#include "shell/base/LogRecorder.hpp"
#include "shell/base/Task.hpp"
#include "shell/connections/TrafficLog.hpp"
#include "shell/connections/tests/FakeConnectionStorage.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/storage/tests/StorageTestSupport.hpp"

namespace velmora::connections {
namespace {

namespace vi = velmora_interface;
using testing::FakeConnectionStorage;

// Fixed, so that expected times can be written as offsets such as now + 40.
constexpr std::int64_t now = 1'700'000'000'000;

vi::ConnectionOutcome done(std::optional<std::uint16_t> status = std::nullopt) {
  return {vi::ConnectionOutcome::Done{status}};
}
vi::ConnectionOutcome failed(vi::ConnectionFailure failure) { return {vi::ConnectionOutcome::Failed{failure}}; }
vi::ConnectionState ended(vi::ConnectionOutcome outcome) { return {vi::ConnectionState::Ended{std::move(outcome)}}; }

template <class T>
T run(base::Task<T> task) {
  return base::runUntilDone(std::move(task));
}

// A failed ASSERT returns only from this helper, so the calling test goes on after it. The count
// limits the turns of the main loop, not the time: a turn may block until something is queued.
template <class Done>
void spinUntil(Done done) {
  for (int i = 0; i < 10000 && !done(); ++i) g_main_context_iteration(nullptr, TRUE);
  ASSERT_TRUE(done());
}

// Starts the task now and answers whether it has finished, for tasks that wait for a gate.
std::shared_ptr<bool> begin(base::Task<void> task) {
  // Shared, so the flag stays valid for the coroutine even if the test returns first.
  auto finished = std::make_shared<bool>(false);
  // The lambda captures nothing: its object is gone once this statement ends, while a coroutine's
  // parameters live in its own frame.
  base::spawn([](base::Task<void> inner, std::shared_ptr<bool> flag) -> base::Task<void> {
    co_await std::move(inner);
    *flag = true;
  }(std::move(task), finished));
  g_main_context_iteration(nullptr, FALSE);
  return finished;
}

class TrafficLogTest : public ::testing::Test {
 protected:
  TrafficLog makeLog(ConnectionStorage& storage) {
    // Returned without a copy or move, which the deleted copy constructor requires; the object is
    // built in the caller's variable.
    return TrafficLog(storage, core::connectionInventory(), {}, LogContents::real, clock_);
  }

  base::ManualClock clock_{now};
  log::LogRecorder recorder_;
  FakeConnectionStorage fake_;
};

// The store path end to end, against a real store in memory: a start is a running row, its end is
// written on the storage queue, and a load sees both.
TEST_F(TrafficLogTest, StartsAndEndsReachTheStore) {
  auto storage = velmora::testing::storageInMemory(now);
  TrafficLog log = makeLog(*storage);
  const ConnectionID check = run(log.start("update-check", "Updates.Velmora.App"));
  EXPECT_EQ(check.place, ConnectionID::Place::stored);
  EXPECT_GT(check.id, 0);
  clock_.advance(std::chrono::milliseconds(40));
  // end() doesn't wait for the store, so the load below relies on the storage handling the two in
  // the order they were asked.
  log.end(check, done(200), std::nullopt, 512);
  EXPECT_FALSE(log.stored().peek().has_value());  // not loaded: only the store changed

  run(log.load());
  ASSERT_TRUE(log.stored().peek());
  ASSERT_EQ(log.stored().peek()->size(), 1u);
  const auto& row = log.stored().peek()->front();
  EXPECT_EQ(row.id, check.id);
  EXPECT_EQ(row.host, "updates.velmora.app");
  EXPECT_EQ(row.startedMs, now);
  EXPECT_EQ(row.endedMs, now + 40);
  EXPECT_EQ(row.state, ended(done(200)));
  EXPECT_EQ(row.received, 512);
  EXPECT_FALSE(log.isUnreadable().peek());
  EXPECT_EQ(recorder_.messages("network"),
            (std::vector<std::string>{"network: update-check started",
                                      "network: update-check ended: done 200, 512 received"}));
}

TEST_F(TrafficLogTest, AClosedStoreKeepsStartsInMemoryWithoutAnErrorLine) {
  auto storage = velmora::testing::closedStorage();
  TrafficLog log = makeLog(*storage);
  EXPECT_EQ(run(log.start("update-check", "updates.velmora.app")), ConnectionID::memory(-1));
  clock_.advance(std::chrono::milliseconds(5));
  EXPECT_EQ(run(log.start("update-download", "updates.velmora.app")), ConnectionID::memory(-2));
  // Only a closed store sets this on a start; a store that merely fails logs an error line
  // instead.
  EXPECT_TRUE(log.isUnreadable().peek());
  ASSERT_EQ(log.unsaved().peek().size(), 2u);
  EXPECT_EQ(log.unsaved().peek()[0].id, -2);
  EXPECT_EQ(log.unsaved().peek()[1].id, -1);
  for (const auto& line : recorder_.lines()) EXPECT_NE(line.level, G_LOG_LEVEL_WARNING) << line.message;

  log.end(ConnectionID::memory(-1), failed(vi::ConnectionFailure::offline), std::nullopt, std::nullopt);
  // Index 1 is the older start, as new in-memory records go to the front.
  EXPECT_EQ(log.unsaved().peek()[1].state, ended(failed(vi::ConnectionFailure::offline)));
  EXPECT_EQ(log.unsaved().peek()[1].endedMs, now + 5);
}

TEST_F(TrafficLogTest, UnknownKindsAndHostsStayInMemoryWithoutAStoreCall) {
  struct Case {
    std::string kind;
    std::string host;
    std::string keptHost;
  };
  const Case cases[] = {
      {"telemetry", "Stats.Example", "stats.example"},  // an unknown kind keeps the bare host
      {"update-check", "", ""},
      {"update-check", "a..example", ""},
      {"update-check", "host:443", ""},
  };
  TrafficLog log = makeLog(fake_);
  // Each refused start still takes an id: the four cases get -1, -2, -3 and -4.
  std::int64_t expected = -1;
  for (const Case& c : cases) {
    recorder_.clear();
    EXPECT_EQ(run(log.start(c.kind, c.host)), ConnectionID::memory(expected)) << c.kind << " " << c.host;
    EXPECT_EQ(log.unsaved().peek().front().host, c.keptHost);
    // The fault is logged before the "started, in memory" line, so it is the first of the two.
    ASSERT_FALSE(recorder_.lines().empty());
    EXPECT_EQ(recorder_.lines().front().level, G_LOG_LEVEL_CRITICAL);
    EXPECT_EQ(recorder_.lines().front().message,
              "network: " + c.kind + " isn't in the inventory, or its host isn't bare");
    --expected;
  }
  EXPECT_TRUE(fake_.started.empty());
}

TEST_F(TrafficLogTest, AFailingStoreKeepsTheStartInMemoryAndSaysWhy) {
  fake_.startFailure = StorageFailure::failed("disk I/O error");
  TrafficLog log = makeLog(fake_);
  EXPECT_EQ(run(log.start("update-check", "updates.velmora.app")), ConnectionID::memory(-1));
  EXPECT_FALSE(log.isUnreadable().peek());
  EXPECT_EQ(recorder_.messages("network"),
            (std::vector<std::string>{"network: update-check kept in memory: disk I/O error",
                                      "network: update-check started, in memory"}));
}

TEST_F(TrafficLogTest, EndingTwiceChangesNothingTheSecondTime) {
  TrafficLog log = makeLog(fake_);
  const ConnectionID id = run(log.start("update-check", "updates.velmora.app"));
  EXPECT_TRUE(log.isRunning(id));
  // This takes the id out of the running set, so the next call returns before it reaches the store
  // or writes a line.
  log.end(id, done(), 1, 2);
  log.end(id, failed(vi::ConnectionFailure::other), std::nullopt, std::nullopt);
  log.end(ConnectionID::memory(-7), done(), std::nullopt, std::nullopt);  // never started
  EXPECT_EQ(fake_.ended.size(), 1u);
  const auto lines = recorder_.messages("network");
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const auto& l) { return l.find("ended") != l.npos; }), 1);
}

TEST_F(TrafficLogTest, OutcomeAndByteTexts) {
  struct Case {
    vi::ConnectionOutcome outcome;
    std::optional<std::int64_t> sent;
    std::optional<std::int64_t> received;
    std::string line;
  };
  // A zero count is printed while a missing one is left out: the fourth case gives "0 sent" and
  // nothing for received.
  const Case cases[] = {
      {done(), std::nullopt, std::nullopt, "network: update-check ended: done"},
      {done(200), 10, 20, "network: update-check ended: done 200, 10 sent, 20 received"},
      {failed(vi::ConnectionFailure::timedOut), std::nullopt, 3,
       "network: update-check ended: failed timedOut, 3 received"},
      {failed(vi::ConnectionFailure::notPrivate), 0, std::nullopt,
       "network: update-check ended: failed notPrivate, 0 sent"},
      {{vi::ConnectionOutcome::Stopped{}}, std::nullopt, std::nullopt, "network: update-check ended: stopped"},
  };
  TrafficLog log = makeLog(fake_);
  for (const Case& c : cases) {
    const ConnectionID id = run(log.start("update-check", "updates.velmora.app"));
    recorder_.clear();
    log.end(id, c.outcome, c.sent, c.received);
    EXPECT_EQ(recorder_.messages("network"), std::vector<std::string>{c.line});
  }
}

// Starts and ends while the window's read is in flight are applied once the read answers.
TEST_F(TrafficLogTest, ChangesDuringARead) {
  // The read's start time differs from the one start() uses, so the last check can tell whether an
  // end leaves the read's own value in place.
  fake_.list.records = {{.id = 1, .kind = "update-check", .host = "updates.velmora.app", .startedMs = now - 100}};
  TrafficLog log = makeLog(fake_);
  const ConnectionID first = run(log.start("update-check", "updates.velmora.app"));  // row 1, the read has it
  fake_.readGate.emplace();
  auto loaded = begin(log.load());
  EXPECT_FALSE(*loaded);
  clock_.advance(std::chrono::milliseconds(10));
  // Nothing is loaded yet, so this queues a record with an empty host; merged later, it changes
  // only the end of row 1.
  log.end(first, done(), std::nullopt, std::nullopt);
  // The fake numbers this one 2, and its list never gets it, so it can only come from the queue.
  const ConnectionID second = run(log.start("update-download", "dl.velmora.app"));
  EXPECT_FALSE(log.stored().peek().has_value());
  fake_.readGate->finish();
  spinUntil([&] { return *loaded; });
  ASSERT_TRUE(log.stored().peek());
  const auto& stored = *log.stored().peek();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[0].id, second.id);  // not in the read, merged at the front
  EXPECT_EQ(stored[0].host, "dl.velmora.app");
  EXPECT_EQ(stored[1].id, first.id);  // the read's row, ended meanwhile
  EXPECT_EQ(stored[1].state, ended(done()));
  EXPECT_EQ(stored[1].startedMs, now - 100);
}

TEST_F(TrafficLogTest, AnUnloadDuringAReadDropsItsAnswer) {
  fake_.list.records = {{.id = 4, .kind = "update-check", .host = "updates.velmora.app", .startedMs = now}};
  TrafficLog log = makeLog(fake_);
  fake_.readGate.emplace();
  auto loaded = begin(log.load());
  // Changes the log's serial while the read waits, so the answer no longer matches.
  log.unload();
  fake_.readGate->finish();
  spinUntil([&] { return *loaded; });
  EXPECT_FALSE(log.stored().peek().has_value());

  // An older load answering after a newer one is dropped too; the newest is applied.
  fake_.readGate.emplace();
  // The copy still reaches the completion the older read waits on after the fake drops its own;
  // copies have to share one state for that.
  const base::Completion olderGate = *fake_.readGate;
  auto older = begin(log.load());
  // Without a gate the newer load answers without waiting, while the older one is still held.
  fake_.readGate.reset();
  run(log.load());
  EXPECT_EQ(log.stored().peek()->size(), 1u);
  // Only the older read, which copies the list after its gate opens, would see two rows; a size of
  // 1 at the end shows that its answer was dropped.
  fake_.list.records.push_back({.id = 5, .kind = "update-check", .host = "b.example", .startedMs = now});
  base::Completion(olderGate).finish();
  spinUntil([&] { return *older; });
  EXPECT_EQ(log.stored().peek()->size(), 1u);
}

TEST_F(TrafficLogTest, AFailedReadShowsNothingStoredAndStaysUnreadable) {
  struct Case {
    StorageFailure failure;
    std::size_t errorLines;
  };
  // Both failures set the unreadable flag, but only the one that isn't a closed store writes an
  // error line.
  const Case cases[] = {{StorageFailure::failed("no table"), 1}, {StorageFailure::closed(), 0}};
  for (const Case& c : cases) {
    recorder_.clear();
    FakeConnectionStorage storage;
    storage.readFailure = c.failure;
    TrafficLog log = makeLog(storage);
    run(log.load());
    ASSERT_TRUE(log.stored().peek());
    EXPECT_TRUE(log.stored().peek()->empty());
    EXPECT_FALSE(log.olderLeftOut().peek());
    EXPECT_TRUE(log.isUnreadable().peek());
    EXPECT_EQ(recorder_.messages("network").size(), c.errorLines);
    // The next read succeeds, yet nothing in the log ever sets the flag back to false.
    storage.readFailure.reset();
    run(log.load());
    EXPECT_TRUE(log.isUnreadable().peek());  // for the rest of the run
  }
}

TEST_F(TrafficLogTest, RecordsComeLatestFirstStoredBeforeMemoryOnATie) {
  // Row 2 started 5 ms later, so it leads although its id is smaller; the three equal starts then
  // go by id: 3, -1, -2.
  fake_.list.records = {{.id = 3, .kind = "update-check", .host = "a.example", .startedMs = now},
                        {.id = 2, .kind = "update-check", .host = "a.example", .startedMs = now + 5}};
  std::vector<vi::ConnectionRecord> unsaved = {{.id = -2, .kind = "update-check", .startedMs = now},
                                               {.id = -1, .kind = "update-check", .startedMs = now}};
  TrafficLog log(fake_, core::connectionInventory(), unsaved, LogContents::real, clock_);
  run(log.load());
  std::vector<std::int64_t> ids;
  for (const auto& record : log.records()) ids.push_back(record.id);
  EXPECT_EQ(ids, (std::vector<std::int64_t>{2, 3, -1, -2}));
  // The given records set where in-memory ids go on.
  EXPECT_EQ(run(log.start("x", "y")), ConnectionID::memory(-3));
}

TEST_F(TrafficLogTest, AnEndWhileNotLoadedIsSeenByTheNextLoad) {
  auto storage = velmora::testing::storageInMemory(now);
  TrafficLog log = makeLog(*storage);
  run(log.load());
  const ConnectionID id = run(log.start("update-download", "updates.velmora.app"));
  EXPECT_EQ(log.stored().peek()->size(), 1u);  // loaded: the start shows at once
  log.unload();
  // With no list loaded, merge() drops the change; only the store has the end, and the next load
  // has to bring it.
  log.end(id, done(), std::nullopt, 99);
  run(log.load());
  ASSERT_EQ(log.stored().peek()->size(), 1u);
  EXPECT_EQ(log.stored().peek()->front().state, ended(done()));
  EXPECT_EQ(log.stored().peek()->front().received, 99);
}

}  // namespace
}  // namespace velmora::connections
