/*
 * Drives the session keeper over a recording store and fake timers, so a test decides when time
 * passes and whether a write fails, hangs or finds the store closed. Windows report changes; the
 * keeper waits, gathers their records under a scope that says which page states to carry, and
 * skips a write that would change nothing. Closing the last window, quitting and keeping sessions
 * again write without that wait. A delayed write needs the timers advanced, while work already due
 * needs only the pending turns to run.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/base/LogRecorder.hpp"
#include "shell/sessions/FirstWindows.hpp"
#include "shell/sessions/Sessions.hpp"
#include "shell/sessions/tests/SessionsTestSupport.hpp"

namespace velmora::sessions {
namespace {

using namespace testing;
using base::testing::runPendingTurns;

// Matches part of a line, so a test can name just the words it cares about.
bool contains(const std::vector<std::string>& lines, std::string_view text) {
  return std::ranges::any_of(lines, [&](const std::string& line) { return line.find(text) != std::string::npos; });
}

// A running session keeper over recording storage, fake timers and the real core's restore.
class SessionsTest : public ::testing::Test {
 protected:
  FakeTimers timers;
  RecordingSessionStoring storage;
  velmora::testing::ToldFailures told;
  // The windows as the application would list them, newest first. The keeper reads this list
  // through the callback given in makeSessions, so a change here is seen at its next look.
  std::vector<FakeWindow*> open;
  log::LogRecorder recorder;
  // Declared after the storage, the timers and the trouble it is built over, so it is destroyed
  // before them.
  std::unique_ptr<Sessions> sessions;

  // Each tab has its own state bytes, so a write with every state sets 2 for this window and 1 for
  // the second.
  FakeWindow first{"N1", {{"T1", "https://a.example/", vi::Bytes{1}}, {"T2", "https://b.example/", vi::Bytes{2}}}};
  FakeWindow second{"N1", {{"T3", "https://c.example/", vi::Bytes{3}}}};

  // Replaces the keeper and all it remembers, such as a failed read or a write still owed. The
  // storage, the open windows and the recorded lines stay, so a test that loops must reset those
  // itself.
  void makeSessions(SessionKeeping keeping = SessionKeeping::lastTabs,
                    SessionRestoring restoring = coreSessionRestoring()) {
    sessions = std::make_unique<Sessions>(
        storage, told.trouble, timers.clock, keeping, [this] { return windows(); }, timers.sleep(),
        std::move(restoring));
  }
  void SetUp() override { makeSessions(); }

  std::vector<SessionWindow*> windows() { return {open.begin(), open.end()}; }

  void openWindow(FakeWindow& window) {
    // The window is listed before the keeper hears of it, so a record gathered from then on
    // includes it.
    open.insert(open.begin(), &window);
    sessions->windowOpened(window);
  }
  void closeWindow(FakeWindow& window) {
    // The keeper is told while the window is still listed, the reverse of opening. A test that
    // erased it first would show the keeper a different number of windows at closing.
    sessions->windowClosing(window);
    std::erase(open, &window);
  }
  std::vector<std::string> lines() const { return recorder.messages("sessions"); }

  // Starts the quit write as the application would and answers whether it has returned.
  std::shared_ptr<bool> startQuit() {
    // Shared between the caller and the coroutine, because a quit that hangs is still running when
    // this function returns.
    auto returned = std::make_shared<bool>(false);
    // The keeper and the flag are parameters and not captures: a coroutine's frame holds its
    // parameters, while captures would go with this local lambda as soon as startQuit returns.
    auto quit = [](Sessions& keeper, std::shared_ptr<bool> done) -> base::Task<void> {
      auto saving = keeper.saveBeforeQuitting();
      co_await std::move(saving);
      *done = true;
    };
    base::spawn(quit(*sessions, returned));
    // Runs what is already due, so a quit with nothing to wait for has returned by now. The fake
    // time does not move.
    runPendingTurns();
    return returned;
  }
};

TEST_F(SessionsTest, TenChangesWithinTwoSecondsGiveOneWriteTwoSecondsAfterTheFirst) {
  openWindow(first);
  timers.advance(2s);
  ASSERT_EQ(storage.saves.size(), 1u) << "the first write of a run always reaches the store";

  for (int change = 0; change < 10; ++change) {
    first.changeTitle();
    // Ten steps of 190 ms end 1900 ms after the first change. The 99 ms below make 1999 and the
    // last one makes 2000, so the delay counts from the first change and later ones do not push it
    // back.
    timers.advance(190ms);
  }
  EXPECT_EQ(storage.saves.size(), 1u);
  timers.advance(99ms);
  EXPECT_EQ(storage.saves.size(), 1u) << "not yet two seconds after the first change";
  timers.advance(1ms);
  EXPECT_EQ(storage.saves.size(), 2u);
  timers.advance(10s);
  EXPECT_EQ(storage.saves.size(), 2u);
  // The first write stored all states, so an ordinary later one asks only for those of changed
  // tabs.
  EXPECT_EQ(first.scopes.back(), StateScope::changed);
}

TEST_F(SessionsTest, APageChangingItsTitleForAMinuteIsWrittenLessAndLessOftenAndLastAtQuit) {
  openWindow(first);
  timers.advance(2s);
  ASSERT_EQ(storage.saves.size(), 1u);

  // Four titles a second, as the page observer lets a flooding page's titles through.
  for (int change = 0; change < 240; ++change) {
    // 240 titles at 250 ms last 60 s, which ends the flood just before the next doubled time, 64
    // s.
    first.changeTitle();
    timers.advance(250ms);
  }
  // Written 2, 4, 8, 16 and 32 s after the flood began; every 2 s would be 30 writes.
  EXPECT_EQ(storage.saves.size(), 1u + 5u);

  // The person's own change is not held back by the page wait.
  first.changeState(1, {7});
  // This is 62 s after the flood began, before the page wait would end at 64 s, so the write can
  // only come from the person's change.
  timers.advance(Sessions::delay);
  ASSERT_EQ(storage.saves.size(), 7u);
  EXPECT_EQ(statesSet(storage.saves.back()), 1);

  // The latest title is written at quit.
  first.changeTitle();
  auto returned = startQuit();
  runPendingTurns();
  EXPECT_TRUE(*returned);
  ASSERT_EQ(storage.saves.size(), 8u);
  EXPECT_EQ(storage.saves.back().front().tabs.front().title, "Title " + std::to_string(first.titleSerial()));
}

TEST_F(SessionsTest, OnceThePagesGoQuietANewTitleIsWrittenAfterTheUsualDelay) {
  openWindow(first);
  timers.advance(2s);
  for (int change = 0; change < 40; ++change) {
    first.changeTitle();
    timers.advance(250ms);
  }
  ASSERT_EQ(storage.saves.size(), 1u + 3u);  // 2, 4 and 8 s after the flood began
  // The titles of the last wait are written when it ends, and then a whole wait passes quietly.
  timers.advance(30s);
  // The flood lasted 10 s, so the last wait ends at 16 s with the fifth write. The next would end
  // at 32 s, within the 40 s passed here, and finds nothing new.
  ASSERT_EQ(storage.saves.size(), 5u);
  EXPECT_EQ(storage.saves.back().front().tabs.front().title, "Title 40");

  first.changeTitle();
  timers.advance(Sessions::delay);
  EXPECT_EQ(storage.saves.size(), 6u);
}

TEST_F(SessionsTest, AnUnchangedSessionWritesNothingAndAChangedStateWritesAlone) {
  openWindow(first);
  timers.advance(2s);
  ASSERT_EQ(storage.saves.size(), 1u);
  recorder.clear();

  // Asks for a write without any change: the records are gathered and compared, but the store is
  // not called.
  sessions->scheduleSave();
  timers.advance(2s);
  EXPECT_EQ(storage.saves.size(), 1u);
  EXPECT_TRUE(lines().empty());

  first.changeState(1, {9, 9});
  timers.advance(2s);
  ASSERT_EQ(storage.saves.size(), 2u);
  EXPECT_EQ(statesSet(storage.saves.back()), 1);
  // The three are the write after opening, the skipped one and the one with the changed state.
  EXPECT_EQ(first.forgets, 3) << "every gathered write forgets the changed tabs, also a skipped one";
}

TEST_F(SessionsTest, AChangeWhileTheWriteRunsSchedulesAnotherWrite) {
  openWindow(first);
  // While the hold is set, a save is recorded as soon as it arrives but does not finish, so the
  // count below is 1 with the write still running.
  storage.hold.emplace();
  timers.advance(2s);
  ASSERT_EQ(storage.saves.size(), 1u);
  first.changeTitle();
  storage.hold->finish();
  runPendingTurns();
  timers.advance(2s);
  EXPECT_EQ(storage.saves.size(), 2u);
}

TEST_F(SessionsTest, AfterAFailedWriteTheNextCarriesEveryState) {
  // Each queued failure is used up by one save, so the second write of this test succeeds.
  storage.failures.push_back(StorageFailure::failed("disk full"));
  openWindow(first);
  timers.advance(2s);
  ASSERT_EQ(storage.saves.size(), 1u);
  EXPECT_TRUE(contains(lines(), "the session wasn't saved: disk full"));

  sessions->scheduleSave();
  timers.advance(2s);
  ASSERT_EQ(storage.saves.size(), 2u) << "written although nothing changed";
  // The failed write had already made the window forget its changed tabs. Asking only for changed
  // ones now would leave out states that never reached the store.
  EXPECT_EQ(first.scopes.back(), StateScope::every);
  EXPECT_EQ(statesSet(storage.saves.back()), 2);

  sessions->scheduleSave();
  timers.advance(2s);
  EXPECT_EQ(storage.saves.size(), 2u) << "a successful write makes the next one compare again";
}

TEST_F(SessionsTest, AClosedStoreFoundByAWriteEndsWritingForTheRun) {
  storage.failures.push_back(StorageFailure::closed());
  openWindow(first);
  timers.advance(2s);
  EXPECT_TRUE(contains(lines(), "storage is closed: no session saved this launch"));
  first.changeTitle();
  timers.advance(5s);
  closeWindow(first);
  EXPECT_EQ(storage.saves.size(), 1u);
  // Closing the last window counts as keeping it only if the store can still take it.
  EXPECT_FALSE(sessions->keepsLastWindow());
}

TEST_F(SessionsTest, TheQuitWriteCarriesLivePagesUrgently) {
  openWindow(first);
  timers.advance(2s);
  // Only the first tab still has a live page. A title change marks no state as changed, so the
  // quit write sets exactly one state, the live page's.
  first.tabs[1].live = false;
  first.changeTitle();
  auto returned = startQuit();
  runPendingTurns();
  EXPECT_TRUE(*returned);
  ASSERT_EQ(storage.saves.size(), 2u);
  EXPECT_EQ(first.scopes.back(), StateScope::changedOrLive);
  EXPECT_EQ(statesSet(storage.saves.back()), 1);
  EXPECT_EQ(storage.urgencies.back(), SessionUrgency::urgent);
  // The duration comes from the fake clock, which has not moved since the quit began.
  EXPECT_TRUE(contains(lines(), "wrote the session before quitting in 0 ms"));
  timers.advance(5s);
  EXPECT_EQ(storage.saves.size(), 2u) << "the pending write is cancelled at quit";
}

TEST_F(SessionsTest, AQuitWriteThatHangsIsAbandonedAtItsLimit) {
  openWindow(first);
  timers.advance(2s);
  // Set after the first write is done, so it is the quit write that hangs.
  storage.hold.emplace();
  first.changeTitle();
  auto returned = startQuit();
  timers.advance(1999ms);
  EXPECT_FALSE(*returned);
  timers.advance(1ms);
  EXPECT_TRUE(*returned);
  EXPECT_TRUE(contains(lines(), "the session's write before quitting took over 2000 ms: quitting anyway"));
  EXPECT_FALSE(contains(lines(), "wrote the session before quitting"));
  // Lets the abandoned write finish after all, to see that its late success is not reported as a
  // quit write.
  storage.hold->finish();
  runPendingTurns();
  EXPECT_FALSE(contains(lines(), "wrote the session before quitting")) << "the late write is not announced";
}

TEST_F(SessionsTest, AQuitWriteIsAnnouncedOnlyWhenItSucceeded) {
  struct Case {
    std::optional<StorageFailure> failure;
    bool announced;
  };
  for (const auto& [failure, announced] : {Case{std::nullopt, true}, Case{StorageFailure::failed("disk full"), false},
                                           Case{StorageFailure::closed(), false}}) {
    SCOPED_TRACE(announced);
    // Assigned in place, because the keeper of the round before still refers to this object until
    // makeSessions replaces it.
    storage = RecordingSessionStoring();
    open.clear();
    recorder.clear();
    makeSessions();
    openWindow(first);
    // The write that opening the window scheduled has not run yet, as no time has passed, so this
    // failure meets the quit write.
    if (failure) storage.failures.push_back(*failure);
    auto returned = startQuit();
    runPendingTurns();
    EXPECT_TRUE(*returned);
    EXPECT_EQ(contains(lines(), "wrote the session before quitting"), announced);
  }
}

TEST_F(SessionsTest, QuittingWithNothingEverQueuedReturnsAtOnceWithoutALine) {
  // Sessions are already kept this way, so the call changes nothing and queues no write.
  sessions->setKeeping(SessionKeeping::lastTabs);
  auto returned = startQuit();
  EXPECT_TRUE(*returned);
  EXPECT_TRUE(lines().empty());
  // The limit on the quit write must not leave a timer behind when there is nothing to write.
  EXPECT_EQ(timers.waiting(), 0u);
}

TEST_F(SessionsTest, ClosingOneOfTwoWindowsKeepsItAmongTheClosedItemsWithEveryState) {
  openWindow(first);
  openWindow(second);
  timers.advance(2s);
  ASSERT_EQ(storage.saves.size(), 1u);
  ASSERT_EQ(storage.saves.back().size(), 2u);

  closeWindow(first);
  ASSERT_EQ(sessions->closed().items().size(), 1u);
  const auto& record = std::get<vi::SessionWindowRecord>(sessions->closed().items().front());
  ASSERT_EQ(record.tabs.size(), 2u);
  // Both states were stored by the write above and have not changed since. Finding them here shows
  // that closing asks for every state and not just the changed ones.
  EXPECT_EQ(record.tabs[0].state, vi::Bytes{1});
  EXPECT_EQ(record.tabs[1].state, vi::Bytes{2});
  EXPECT_EQ(sessions->closed().reopenTitle(), "Reopen closed window");

  timers.advance(2s);
  ASSERT_EQ(storage.saves.size(), 2u);
  ASSERT_EQ(storage.saves.back().size(), 1u);
  EXPECT_EQ(storage.saves.back()[0].tabs[0].key, "T3");
}

TEST_F(SessionsTest, TheLastWindowIsWrittenAtOnceAndNotAddedToTheClosedItems) {
  openWindow(first);
  timers.advance(2s);
  // Starts the usual delay, which closing must not wait for and which must not lead to a second
  // write later.
  first.changeState(0, {7});
  closeWindow(first);
  runPendingTurns();
  ASSERT_EQ(storage.saves.size(), 2u) << "written without waiting for the delay";
  EXPECT_EQ(first.scopes.back(), StateScope::changedOrLive);
  EXPECT_TRUE(sessions->closed().empty());
  EXPECT_TRUE(contains(lines(), "kept the last window for the next one Velmora opens"));
  EXPECT_TRUE(sessions->keepsLastWindow());
  // The keeper lets go of the closed window, so a late change in it can no longer reach the
  // keeper.
  EXPECT_EQ(first.onChange, nullptr);

  recorder.clear();
  auto returned = startQuit();
  runPendingTurns();
  EXPECT_TRUE(*returned);
  timers.advance(5s);
  // The last window is already stored, so quitting has nothing left to write and no line to log.
  EXPECT_EQ(storage.saves.size(), 2u);
  EXPECT_FALSE(contains(lines(), "before quitting"));
}

TEST_F(SessionsTest, ClosingAWindowAfterQuittingBeganRecordsNothing) {
  openWindow(first);
  openWindow(second);
  timers.advance(2s);
  auto returned = startQuit();
  runPendingTurns();
  // Counted after the quit write, so anything added later could only come from closing the
  // windows. Without this rule, closing them one by one would shrink the stored session to the
  // last one.
  const auto saves = storage.saves.size();
  closeWindow(first);
  closeWindow(second);
  timers.advance(5s);
  EXPECT_TRUE(sessions->closed().empty());
  EXPECT_EQ(storage.saves.size(), saves);
  EXPECT_FALSE(contains(lines(), "kept the last window"));
}

TEST_F(SessionsTest, SwitchingToANewWindowClearsTheStoredSessionEvenWithoutWindows) {
  // A session left by an earlier launch, with no window open in this one.
  storage.stored.push_back({});
  sessions->setKeeping(SessionKeeping::newWindow);
  runPendingTurns();
  EXPECT_EQ(storage.clears, 1);
  EXPECT_TRUE(storage.stored.empty());
  EXPECT_TRUE(contains(lines(), "When Velmora opens: a new window"));
  EXPECT_TRUE(contains(lines(), "cleared the saved session"));

  sessions->setKeeping(SessionKeeping::newWindow);
  runPendingTurns();
  EXPECT_EQ(storage.clears, 1) << "setting the same value does nothing";

  openWindow(first);
  timers.advance(5s);
  EXPECT_TRUE(storage.saves.empty()) << "nothing is written while sessions are not kept";

  sessions->setKeeping(SessionKeeping::lastTabs);
  runPendingTurns();
  ASSERT_EQ(storage.saves.size(), 1u) << "written at once";
  // The clear removed the stored states, so the first write after it must carry all of them again.
  EXPECT_EQ(first.scopes.back(), StateScope::every);
  EXPECT_TRUE(contains(lines(), "When Velmora opens: tabs from last time"));
}

TEST_F(SessionsTest, AClearWaitsForTheWriteQueuedBeforeIt) {
  openWindow(first);
  storage.hold.emplace();
  timers.advance(2s);
  sessions->setKeeping(SessionKeeping::newWindow);
  runPendingTurns();
  // The write is still held, so the clear must wait behind it. If it overtook the write, the write
  // would finish later and put the session back.
  EXPECT_EQ(storage.clears, 0);
  storage.hold->finish();
  runPendingTurns();
  EXPECT_EQ(storage.clears, 1);
}

TEST_F(SessionsTest, WithANewWindowAtLaunchNothingIsRead) {
  makeSessions(SessionKeeping::newWindow);
  auto restored = base::runUntilDone(sessions->restore({"N1"}, "N1", {}));
  EXPECT_TRUE(restored.empty());
  EXPECT_EQ(storage.reads, 0);
  EXPECT_TRUE(contains(lines(), "When Velmora opens is a new window: no session read"));
}

TEST_F(SessionsTest, RestoreAnswersTheCoresWindowsAndCountsTheirTabs) {
  vi::SessionWindowRecord stored{10, 20, 1000, 700, "N1", {{"F1", "N1", 1, "Folder", true}}, {}, {}, {}};
  stored.tabs.push_back({"T1", "N1", std::nullopt, 0, "https://a.example/", "A", false, true, vi::Bytes{1}});
  stored.tabs.push_back({"T2", "N1", "F1", 0, "https://b.example/", "B", false, false, std::nullopt});
  stored.tabs.push_back({"T3", "N1", "F1", 1, "https://c.example/", "C", false, false, std::nullopt});
  storage.stored = {stored, stored};
  std::vector<vi::PinnedTabRecord> pinned{{"P1", "https://pinned.example/", "Pinned"}};

  auto restored = base::runUntilDone(sessions->restore({"N1"}, "N1", pinned));
  ASSERT_EQ(restored.size(), 2u);
  EXPECT_EQ(restored[0].nestId, "N1");
  EXPECT_EQ(restored[0].width, 1000);
  // Each window has its three stored tabs and a copy of the pinned tab P1, though no copy was
  // stored: 2 * (3 + 1) = 8.
  EXPECT_TRUE(contains(lines(), "read the session in 0 ms: 2 windows, 8 tabs to restore"));
}

TEST_F(SessionsTest, AClosedStoreAtLaunchRestoresNothingAndNeverWrites) {
  storage.readFailure = StorageFailure::closed();
  auto restored = base::runUntilDone(sessions->restore({"N1"}, "N1", {}));
  EXPECT_TRUE(restored.empty());
  EXPECT_TRUE(contains(lines(), "storage is closed: no session restored, and none saved this launch"));
  openWindow(first);
  timers.advance(5s);
  // Closing the last window would otherwise write at once, so this checks that path as well as the
  // delayed one.
  closeWindow(first);
  EXPECT_TRUE(storage.saves.empty());
}

// A session that could not be read or restored stays as it is for the whole run: the windows
// opened instead must not replace it.
TEST_F(SessionsTest, ASessionThatCouldNotBeReadOrRestoredIsNeverWrittenOver) {
  // Takes the place of the core's restore to reach the case where reading succeeds but restoring
  // does not.
  SessionRestoring failingRestore = [](const auto&, const auto&, const auto&,
                                       const auto&) -> std::expected<std::vector<vi::RestoredWindow>, std::string> {
    return std::unexpected("the core panicked");
  };
  struct Case {
    const char* name;
    std::optional<StorageFailure> readFailure;
    bool restoreFails;
    const char* line;
  };
  for (const auto& [name, readFailure, restoreFails, line] :
       {Case{"read", StorageFailure::failed("malformed"), false, "the session couldn't be read"},
        Case{"restore", std::nullopt, true, "the session couldn't be restored (the core panicked)"}}) {
    SCOPED_TRACE(name);
    storage = RecordingSessionStoring();
    // The session to be protected. It must still be there, alone, at the end of the round.
    storage.stored.push_back({0, 0, 900, 600, "N1", {}, {}, {}, {}});
    storage.readFailure = readFailure;
    open.clear();
    recorder.clear();
    makeSessions(SessionKeeping::lastTabs, restoreFails ? failingRestore : coreSessionRestoring());

    auto restored = base::runUntilDone(sessions->restore({"N1"}, "N1", {}));
    EXPECT_TRUE(restored.empty());
    EXPECT_TRUE(contains(lines(), line));
    // An empty restore still opens one new window, and that window is the one that could overwrite
    // the stored session.
    for (const auto& window : firstWindows(restored)) EXPECT_FALSE(window.restored);

    openWindow(first);
    timers.advance(5s);
    // The quit write is held back too, not only the delayed one.
    auto returned = startQuit();
    runPendingTurns();
    EXPECT_TRUE(*returned);
    EXPECT_TRUE(storage.saves.empty());
    EXPECT_EQ(storage.clears, 0);
    EXPECT_EQ(storage.stored.size(), 1u);
  }
}

TEST_F(SessionsTest, ClearingAnUnreadSessionLetsTheRunWriteAgain) {
  storage.readFailure = StorageFailure::failed("malformed");
  base::runUntilDone(sessions->restore({"N1"}, "N1", {}));
  openWindow(first);
  // Clearing on request removes the session that could not be read, so nothing is left to protect
  // and the bar on writing ends.
  sessions->setKeeping(SessionKeeping::newWindow);
  runPendingTurns();
  EXPECT_EQ(storage.clears, 1);
  sessions->setKeeping(SessionKeeping::lastTabs);
  runPendingTurns();
  EXPECT_EQ(storage.saves.size(), 1u);
}

TEST_F(SessionsTest, AClosedWindowReopensThroughTheCore) {
  vi::SessionWindowRecord record{0, 0, 900, 600, "N2", {}, {}, {}, {}};
  record.tabs.push_back({"T1", "N2", std::nullopt, 0, "https://a.example/", "A", false, true, vi::Bytes{5}});
  // The record's own nest N2 wins over N1, which is passed as the nest to use otherwise, because
  // N2 is among the known ones.
  auto restored = sessions->reopenWindow(record, {"N1", "N2"}, "N1", {});
  ASSERT_EQ(restored.size(), 1u);
  EXPECT_EQ(restored[0].nestId, "N2");
  EXPECT_TRUE(contains(lines(), "reopened a closed window"));
}

// A write the store refused is told, and once the store takes a write again (whichever model made
// it) the windows are written whole at once, without waiting for the next change; with nothing
// owed, the end of a later period writes nothing.
TEST_F(SessionsTest, ARefusedSessionIsWrittenWholeOnceTheStoreTakesWritesAgain) {
  openWindow(first);
  storage.failures.push_back(StorageFailure::failed("SQLITE_FULL"));
  timers.advance(Sessions::delay);
  ASSERT_EQ(storage.saves.size(), 1u);
  ASSERT_EQ(told.told.size(), 1u);
  EXPECT_EQ(told.told.front(), StorageFailure::failed("SQLITE_FULL"));

  // Reported from outside the keeper, so the write that follows comes from the shared trouble and
  // not from a change in a window or a timer.
  told.trouble.succeeded();
  runPendingTurns();
  ASSERT_EQ(storage.saves.size(), 2u);
  EXPECT_EQ(first.scopes.back(), StateScope::every);
  EXPECT_EQ(statesSet(storage.saves.back()), 2);

  // Now the failure is not one of the keeper's own writes, so it owes nothing when the trouble
  // ends.
  told.trouble.failed(StorageFailure::failed("SQLITE_FULL"));
  told.trouble.succeeded();
  runPendingTurns();
  EXPECT_EQ(storage.saves.size(), 2u);
}

// The store refuses the last window's write as it closes (a full disk, while a download keeps the
// program running): a window asked for meanwhile comes back as the window closed, not as the older
// stored session, and that window is written, with every page state, once the store takes writes
// again or at quit.
TEST_F(SessionsTest, ALastWindowTheStoreRefusedComesBackAsItClosedAndIsWrittenLater) {
  enum class Then { writesWorkAgain, quit };
  for (const Then then : {Then::writesWorkAgain, Then::quit}) {
    SCOPED_TRACE(then == Then::quit ? "quit" : "writes work again");
    // A new keeper each round, so nothing owed carries over. The storage and its counts do carry
    // over, which is why the checks below compare with counts taken just before.
    makeSessions();
    FakeWindow window{"N1", {{"T1", "https://a.example/", vi::Bytes{1}}}};
    openWindow(window);
    timers.advance(Sessions::delay);
    // What the store holds: the window before its new tab.
    storage.stored = {sessionWindowRecord(storage.saves.back().front())};

    // Added straight to the fake's tabs, which reports no change, so the write at closing is the
    // first to see this tab.
    window.tabs.push_back({"T2", "https://new.example/", vi::Bytes{2}});
    storage.failures.push_back(StorageFailure::failed("SQLITE_FULL"));
    closeWindow(window);
    runPendingTurns();
    ASSERT_TRUE(sessions->owesWrite());
    ASSERT_TRUE(sessions->keepsLastWindow());
    const int reads = storage.reads;
    const auto back = base::runUntilDone(sessions->restore({"N1"}, "N1", {}));
    // The stored session has one tab, so two can only come from the window the keeper held on to.
    EXPECT_EQ(restoredTabCount(back), 2) << "the window came back without its new tab";
    EXPECT_EQ(storage.reads, reads) << "the older stored session was read";

    const std::size_t saves = storage.saves.size();
    if (then == Then::writesWorkAgain) {
      told.trouble.succeeded();
      runPendingTurns();
    } else {
      auto returned = startQuit();
      runPendingTurns();
      EXPECT_TRUE(*returned);
      EXPECT_EQ(storage.urgencies.back(), SessionUrgency::urgent);
    }
    ASSERT_EQ(storage.saves.size(), saves + 1);
    // T1 was stored before, but the write owed is a whole one and carries its state along with
    // that of T2.
    EXPECT_EQ(statesSet(storage.saves.back()), 2);
    EXPECT_EQ(storage.saves.back().front().tabs.back().key, "T2");
    EXPECT_FALSE(sessions->owesWrite());
  }
}

}  // namespace
}  // namespace velmora::sessions
