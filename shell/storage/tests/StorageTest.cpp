#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>

#include "shell/base/tests/MainLoopTurns.hpp"
#include "shell/storage/Storage.hpp"
#include "shell/storage/tests/QueueGate.hpp"
#include "shell/storage/tests/StorageTestSupport.hpp"

namespace velmora {
namespace {

namespace vi = velmora_interface;
using namespace std::chrono_literals;
using testing::at;
using testing::run;

using testing::QueueGate;

TEST(StorageTest, AClosedStoreAnswersClosedWithoutRunningTheBody) {
  auto storage = testing::closedStorage();
  bool ran = false;
  StoreBody<int> body = [&](core::Store&) -> StorageAnswer<int> {
    ran = true;
    return 1;
  };
  // The coroutine reaches body and storage through this closure, so the closure is kept in a named
  // variable that outlives the run below.
  auto asked = [&]() -> base::Task<StorageAnswer<int>> {
    auto call = storage->answer<int>(StoragePriority::userInitiated, std::move(body));
    co_return co_await call;
  };
  auto answer = run(asked());
  ASSERT_FALSE(answer);
  EXPECT_EQ(answer.error(), StorageFailure::closed());
  EXPECT_EQ(answer.error().text(), "storage is closed");
  EXPECT_FALSE(ran);
  EXPECT_FALSE(storage->isOpen());
  EXPECT_FALSE(storage->place());
}

TEST(StorageTest, AClosedStoreAnswersEveryKindOfOperationAsSpecified) {
  auto storage = testing::closedStorage();
  // Made before the calls, so the comparison at the end covers all of them. It lists three lines
  // only, which also proves that the failed loads and the silent writes log nothing.
  log::LogRecorder recorder;
  EXPECT_FALSE(run(storage->firstNest("Personal", at(0))));
  EXPECT_FALSE(run(storage->pinnedTabs()));
  EXPECT_FALSE(run(storage->siteZooms()));
  auto session = run(storage->session());
  ASSERT_FALSE(session);
  EXPECT_TRUE(session.error().isClosed());
  EXPECT_EQ(run(storage->addNest("Work", NestLoginsChoice::shared, at(0))).error(), StorageFailure::closed());
  EXPECT_EQ(run(storage->historyPage("", {at(0)}, at(0), at(0))).error(), StorageFailure::closed());
  EXPECT_EQ(run(storage->connections(at(0))).error(), StorageFailure::closed());
  // Unlike the other reads here, the command bar gets an empty list from a closed store, not a
  // failure.
  auto pages = run(storage->commandBarHistory("exa", {}));
  ASSERT_TRUE(pages);
  EXPECT_TRUE(pages->empty());
  // Only the permission and connection writes say that they met a closed store.
  storage->recordVisit("https://example.org/", at(0), std::nullopt);
  storage->setTitle("https://example.org/", "Example");
  storage->setSiteZoom("https://example.org", 1.25, at(0));
  storage->rememberPermission("https://example.org", {vi::PermissionKind::camera}, vi::PermissionAnswer::allow, at(0));
  EXPECT_TRUE(run(storage->forgetPermission("https://example.org", vi::PermissionKind::camera)).error().isClosed());
  storage->connectionEnded(1, vi::ConnectionOutcome{vi::ConnectionOutcome::Stopped{}}, std::nullopt, std::nullopt,
                           at(0));
  storage->close(10s);
  EXPECT_EQ(testing::storageLines(recorder),
            (std::vector<std::string>{"storage: a permission wasn't saved: storage is closed",
                                      "storage: a permission wasn't forgotten: storage is closed",
                                      "storage: a connection's end wasn't saved: storage is closed"}));
}

// An exception in a body must become an answer, not escape on the queue. A StorageFailureError
// keeps the failure it carries, while another exception turns into "unexpected" and its own text,
// "boom", is lost. The last body, which returns 7, shows that the queue still works after both
// throws.
TEST(StorageTest, BodiesThatThrowAnswerTheirFailureOrUnexpected) {
  auto storage = testing::storageInMemory();
  auto ask = [&](StoreBody<int> body) -> base::Task<StorageAnswer<int>> {
    auto call = storage->answer<int>(StoragePriority::unspecified, std::move(body));
    co_return co_await call;
  };
  EXPECT_EQ(run(ask([](core::Store&) -> StorageAnswer<int> { throw std::runtime_error("boom"); })).error(),
            StorageFailure::failed("unexpected"));
  EXPECT_EQ(run(ask([](core::Store&) -> StorageAnswer<int> {
              throw StorageFailureError(StorageFailure::noSuchNest());
            })).error(),
            StorageFailure::noSuchNest());
  EXPECT_EQ(*run(ask([](core::Store&) -> StorageAnswer<int> { return 7; })), 7);
}

TEST(StorageTest, AFailedWriteLogsOnceAndTheNextWriteRuns) {
  auto storage = testing::storageInMemory();
  log::LogRecorder recorder;
  // ClosedWrite::silent doesn't quiet this failure, because the store is open. The logged line
  // joins the given text and the failure's code: "a test write failed" and "SQLITE_BUSY".
  storage->write("a test write failed", ClosedWrite::silent, [](core::Store&) -> StorageAnswer<void> {
    return std::unexpected(StorageFailure::failed("SQLITE_BUSY"));
  });
  storage->recordVisit("https://example.org/", at(1'000), std::nullopt);
  auto recent = run(storage->recentPages());
  ASSERT_TRUE(recent);
  ASSERT_EQ(recent->size(), 1u);
  EXPECT_EQ(testing::storageLines(recorder), (std::vector<std::string>{"storage: a test write failed: SQLITE_BUSY"}));
}

TEST(StorageTest, ACallMadeDuringTheOpeningWaitsForIt) {
  std::atomic<bool> opened = false;
  Storage storage([&](StoreSlot& self) {
    std::this_thread::sleep_for(30ms);
    // A failed ASSERT_TRUE only leaves this lambda. opened then stays false, so the check after
    // the call fails as well.
    ASSERT_TRUE(self.openInMemory(at(0)));
    opened = true;
  });
  // Asked while the opening may still be asleep. Since opened is set as the opening's last step,
  // finding it true once the answer is in shows that the call didn't overtake it.
  auto nests = run(storage.firstNest("Personal", at(0)));
  EXPECT_TRUE(opened);
  ASSERT_TRUE(nests);
  EXPECT_TRUE(nests->inMemory);
  ASSERT_EQ(nests->nests.size(), 1u);
  EXPECT_EQ(nests->nests[0].name, "Personal");
  EXPECT_EQ(nests->nests[0].group, LoginGroup::shared());
  EXPECT_EQ(storage.place(), StoragePlace::memory);
}

TEST(StorageTest, WritesReachTheStoreInCallOrder) {
  auto storage = testing::storageInMemory();
  storage->recordVisit("https://example.org/a", at(1'000), std::nullopt);
  storage->setTitle("https://example.org/a", "First");
  storage->setTitle("https://example.org/a", "Second");
  storage->setSiteZoom("https://example.org", 1.25, at(1'000));
  storage->setSiteZoom("https://example.org", 1.5, at(2'000));
  // The read needs no explicit wait for the writes: it queues behind them and sees their final
  // state, with "Second" over "First" and 1.5 over 1.25.
  auto recent = run(storage->recentPages());
  ASSERT_TRUE(recent);
  ASSERT_EQ(recent->size(), 1u);
  EXPECT_EQ((*recent)[0].title, "Second");
  auto zooms = run(storage->siteZooms());
  ASSERT_TRUE(zooms);
  EXPECT_EQ(*zooms, (SiteZooms{{"https://example.org", 1.5}}));
}

TEST(StorageTest, ACommandBarReadOvertakenBeforeItsTurnIsSkipped) {
  auto storage = testing::storageInMemory();
  storage->recordVisit("https://example.org/", at(1'000), std::nullopt);
  storage->setTitle("https://example.org/", "Example");
  // The outer optional stays empty until the task has finished, and the inner one is empty when
  // the read was skipped. A skipped read can thus be told from one that hasn't answered yet and
  // from one that found nothing.
  std::optional<std::optional<std::vector<storage::CommandBarPage>>> first;
  std::optional<std::optional<std::vector<storage::CommandBarPage>>> second;
  auto read = [&](std::optional<std::optional<std::vector<storage::CommandBarPage>>>& out) -> base::Task<void> {
    // The words and the list are locals of the coroutine, so they stay alive in its frame until
    // the search has answered.
    std::string words = "exam";
    std::vector<std::string> leaveOut;
    auto search = storage->commandBarHistory(words, leaveOut);
    out = co_await std::move(search);
  };
  {
    // Keeps the queue busy, so that the first read can't run before the second one has been asked.
    QueueGate gate(*storage);
    // Both reads are numbered before either reaches the queue.
    base::spawn(read(first));
    base::spawn(read(second));
    // Lets both spawned tasks get as far as asking. If the gate opened earlier, the first read
    // might run normally and the test would no longer cover skipping.
    base::testing::runPendingTurns();
    gate.release();
  }
  while (!(first && second)) g_main_context_iteration(nullptr, TRUE);
  // The overtaken read answers nullopt, not an empty list, so a caller can ignore it without
  // clearing the results it shows.
  EXPECT_EQ(*first, std::nullopt);
  ASSERT_TRUE(*second);
  ASSERT_EQ((*second)->size(), 1u);
  EXPECT_EQ((**second)[0], (storage::CommandBarPage{"https://example.org/", "Example"}));
}

TEST(StorageTest, AnAnswerNeverResumesATaskWhoseOwnerIsGone) {
  auto storage = testing::storageInMemory();
  bool resumed = false;
  auto owner = std::make_unique<base::Lifetime>();
  auto wait = [&]() -> base::Task<void> {
    auto groups = storage->loginGroupIds();
    co_await std::move(groups);
    resumed = true;
  };
  {
    QueueGate gate(*storage);
    base::spawn(wait(), *owner);
    base::testing::runPendingTurns();
    // The owner goes while the call is still held behind the gate, so the answer is certain to
    // come after it has gone.
    owner.reset();
    gate.release();
  }
  // A later call's answer arrives after the dropped one's.
  ASSERT_TRUE(run(storage->loginGroupIds()));
  // Gives a wrongly kept task a further chance to resume before the flag is checked.
  base::testing::runPendingTurns();
  EXPECT_FALSE(resumed);
}

TEST(StorageTest, CommandBarReadsLeaveOutAddressesThatDoNotParse) {
  auto storage = testing::storageInMemory();
  storage->recordVisit("https://example.org/one", at(3'000), std::nullopt);
  // The space keeps this address from parsing. Its time lies between the other two, so the result
  // shows that it alone is left out and that the rest stay newest first.
  storage->recordVisit("https://example.org/bad path", at(2'000), std::nullopt);
  storage->recordVisit("https://example.org/two", at(1'000), std::nullopt);
  auto pages = run(storage->siteHistory("https://example.org/"));
  ASSERT_TRUE(pages);
  ASSERT_EQ(pages->size(), 2u);
  EXPECT_EQ((*pages)[0].url, "https://example.org/one");
  EXPECT_EQ((*pages)[1].url, "https://example.org/two");
}

TEST(StorageTest, CloseWithWorkQueuedDropsItAndReleasesTheStore) {
  auto storage = testing::storageInMemory();
  ASSERT_TRUE(run(storage->firstNest("Personal", at(0))));
  EXPECT_TRUE(storage->isOpen());
  std::size_t dropped = 0;
  {
    QueueGate gate(*storage);
    // The gate holds the queue, so all five visits are still waiting when close is called.
    for (int i = 0; i < 5; ++i) storage->recordVisit("https://example.org/", at(i), std::nullopt);
    // The gate is opened from a second thread because this one is busy in close. Its 500 ms are
    // far longer than the 5 ms limit, so the limit runs out first and the five visits are dropped.
    std::thread releaser([&] {
      std::this_thread::sleep_for(500ms);
      gate.release();
    });
    dropped = storage->close(5ms);
    // The thread uses the gate by reference, so it has to end before the gate leaves this scope.
    // Destroying a thread that hasn't been joined would also end the program.
    releaser.join();
  }
  EXPECT_EQ(dropped, 5u);
  EXPECT_FALSE(storage->isOpen());
  EXPECT_EQ(run(storage->loginGroupIds()).error(), StorageFailure::closed());
  // After the close nothing more reaches the store.
  storage->recordVisit("https://example.org/", at(9), std::nullopt);
  // The visit recorded after the close was never queued, so a second close has nothing to drop and
  // answers 0.
  EXPECT_EQ(storage->close(1s), 0u);
}

TEST(StorageTest, CloseWithinTheLimitRunsWhatIsQueued) {
  auto storage = testing::storageInMemory();
  std::atomic<int> ran = 0;
  for (int i = 0; i < 3; ++i) {
    storage->write("counting", ClosedWrite::logged, [&](core::Store&) -> StorageAnswer<void> {
      ++ran;
      return {};
    });
  }
  // Close waits for the three writes as long as they fit in the limit, so the counter is final
  // when it returns.
  EXPECT_EQ(storage->close(10s), 0u);
  EXPECT_EQ(ran, 3);
}

}  // namespace
}  // namespace velmora

namespace velmora {
namespace {

namespace vi = velmora_interface;
using testing::at;
using testing::run;

// A store whose loads fail as a damaged database would.
class FailingStore : public core::Store {
 public:
  FailingStore() : core::Store(NoHandle{}) {}

  // One error serves all the overrides, since std::unexpected converts to each of their result
  // types whatever value they would hold on success.
  static std::unexpected<CallError<vi::StorageError>> ioError() {
    return std::unexpected(CallError<vi::StorageError>(vi::StorageError{vi::StorageError::Failed{"SQLITE_IOERR"}}));
  }
  WrapperResult<vi::store_ops::first_nest> firstNest(std::string_view, std::int64_t) override { return ioError(); }
  WrapperResult<vi::store_ops::pinned_tabs> pinnedTabs() override { return ioError(); }
  WrapperResult<vi::store_ops::site_zooms> siteZooms() override { return ioError(); }
  WrapperResult<vi::store_ops::session> session() override { return ioError(); }
  WrapperResult<vi::store_ops::command_bar_history> commandBarHistory(std::string_view, const std::vector<std::string>&,
                                                                      std::uint32_t) override {
    return ioError();
  }
};

// A store that lists the history calls that reach it, in the order they do.
class HistoryCallsStore : public core::Store {
 public:
  HistoryCallsStore() : core::Store(NoHandle{}) {}

  WrapperResult<vi::store_ops::prepare_history_search> prepareHistorySearch() override {
    calls.push_back("prepare");
    return {};
  }
  WrapperResult<vi::store_ops::command_bar_history> commandBarHistory(std::string_view words,
                                                                      const std::vector<std::string>&,
                                                                      std::uint32_t) override {
    calls.push_back("search " + std::string(words));
    // An empty list is a successful search without hits, so the gateway takes its normal path and
    // not the one for failures.
    return std::vector<vi::HistoryHit>{};
  }
  // Filled on the queue without a lock. The test reads it only while the gate holds the queue and
  // after the search has answered, when nothing is adding to it.
  std::vector<std::string> calls;
};

TEST(StoragePreparedHistoryTest, TheStoreReadsItsSearchTablesOnTheQueueAndASearchAskedMeanwhileWaitsForThem) {
  // Shared with the test, which has to look at the calls after the storage has taken the store.
  auto store = std::make_shared<HistoryCallsStore>();
  Storage storage([store](StoreSlot& self) { self.installOnQueue(store, StoragePlace::file); });
  bool answered = false;
  {
    QueueGate gate(storage);
    storage.prepareHistorySearch();
    EXPECT_TRUE(store->calls.empty()) << "the preparing never runs on the caller's thread";
    // This closure is a temporary that is gone after the statement, while its coroutine lives on.
    // The storage and the flag are therefore passed as parameters, which the coroutine's frame
    // keeps, and not captured.
    base::spawn([](Storage& gateway, bool& done) -> base::Task<void> {
      std::vector<std::string> leaveOut;
      const auto pages = co_await gateway.commandBarHistory("ne", leaveOut);
      EXPECT_TRUE(pages);
      done = true;
    }(storage, answered));
    base::testing::runPendingTurns();  // the search is asked while the preparing still waits its turn
    gate.release();
  }
  // Turns the main loop until the search has answered. The list then shows that the preparing,
  // though nobody awaited it, ran before the search.
  ASSERT_TRUE(base::testing::turnUntil([&] { return answered; }));
  EXPECT_EQ(store->calls, (std::vector<std::string>{"prepare", "search ne"}));
}

// Failed loads differ in what they answer: the nests give nullopt, the session gives the failure
// itself, and the tabs, zooms and command bar give empty values. Each logs one line, and the
// expected lines stand in the order of the calls.
TEST(StorageFailedLoadsTest, EachLoadAnswersItsEmptyValueAndLogsItsLine) {
  Storage storage([](StoreSlot& self) { self.installOnQueue(std::make_shared<FailingStore>(), StoragePlace::file); });
  log::LogRecorder recorder;
  EXPECT_EQ(run(storage.firstNest("Personal", at(0))), std::nullopt);
  auto pinned = run(storage.pinnedTabs());
  ASSERT_TRUE(pinned);
  EXPECT_TRUE(pinned->tabs.empty());
  // The store was installed as StoragePlace::file, yet a failed load of the tabs reports inMemory
  // as true.
  EXPECT_TRUE(pinned->inMemory);
  auto zooms = run(storage.siteZooms());
  ASSERT_TRUE(zooms);
  EXPECT_TRUE(zooms->empty());
  auto session = run(storage.session());
  ASSERT_FALSE(session);
  EXPECT_EQ(session.error(), StorageFailure::failed("SQLITE_IOERR"));
  auto pages = run(storage.commandBarHistory("exa", {}));
  ASSERT_TRUE(pages);
  EXPECT_TRUE(pages->empty());
  EXPECT_EQ(testing::storageLines(recorder),
            (std::vector<std::string>{
                "storage: the Nests didn't load: SQLITE_IOERR", "storage: the pinned tabs didn't load: SQLITE_IOERR",
                "storage: zoom levels didn't load: SQLITE_IOERR", "storage: the session didn't load: SQLITE_IOERR",
                "storage: the command bar's history search failed: SQLITE_IOERR"}));
}

}  // namespace
}  // namespace velmora
