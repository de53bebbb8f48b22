/*
 * Takes the list of saved permission answers through its states, hidden, loading, rows and closed,
 * over a fake store and at the end over in-memory storage. Showing the list starts a read;
 * changing or forgetting an answer writes to the store, alters the shown rows at once and then
 * reads again. The tests hold a read at the fake store's gate to look at the state in between, and
 * run turns of the main loop to let work go on. Reads can overlap or end after the list was
 * hidden, so it matters which read's answer counts.
 */
#include <gtest/gtest.h>

#include "shell/base/LogRecorder.hpp"
#include "shell/base/tests/MainLoopTurns.hpp"
#include "shell/privacy/SavedPermissionWords.hpp"
#include "shell/privacy/SavedPermissions.hpp"
#include "shell/privacy/tests/FakeSavedPermissionStore.hpp"
#include "shell/storage/tests/StorageTestSupport.hpp"

namespace velmora::privacy {

// Readable failures: a row as its texts.
void PrintTo(const SavedPermissionEntry& entry, std::ostream* out) {
  *out << entry.site << " " << entry.host << " " << entry.kindName << " " << entry.spoken;
}

namespace {

using namespace privacy::testing;
using Kind = SavedPermissionsState::Kind;
using velmora::testing::at;
using velmora::testing::run;

// The store comes before the model that refers to it, and `tasks` comes last. Members are
// destroyed in reverse order, so the owner of spawned tasks goes before the model those tasks use.
struct Fixture {
  FakeSavedPermissionStore store;
  // A fixed time, so that the date written by a change can be compared exactly.
  SavedPermissions model{store, [] { return at(1'700'000'000'123); }};
  log::LogRecorder recorder;
  base::Lifetime tasks;

  Strings permissionLines() const { return recorder.messages("permissions"); }
  // The list on screen with its first read done.
  void shown() {
    // show() only starts the read and leaves the state at loading, so turns run until it becomes
    // something else. That may be closed as well as rows, which the test of failed reads relies
    // on.
    model.show();
    EXPECT_TRUE(base::testing::turnUntil([&] { return model.state().kind != Kind::loading; }))
        << "the saved permissions never loaded";
  }
};

// Answers a copy, which stays usable after a change or a forget has altered the list's rows. An
// index past the end throws instead of reading beyond the rows.
SavedPermissionEntry row(const SavedPermissionsState& state, std::size_t index) { return state.rows.at(index); }

// Forgets in a task of its own, as the list's owner does.
base::Task<void> forgetIn(SavedPermissions& model, SavedPermissionEntry entry) {
  // The result of the forget is dropped here, because a spawned task answers nothing. The entry is
  // taken by value so that it lives as long as the task; the model is a reference and must outlive
  // it.
  co_await model.forget(std::move(entry));
}

TEST(SavedPermissionsTest, ShowingTheListReadsTheAnswersAsTheCoreWordsAndOrdersThem) {
  Fixture f;
  // Stored out of order on purpose: the rows come back by site, and within b.example the camera
  // comes before the microphone. The port stays in the host and in the spoken text, while the
  // scheme is left out of both.
  f.store.saved = {{"https://b.example", microphone, deny},
                   {"https://a.example:8443", camera, allow},
                   {"https://b.example", camera, allow}};
  EXPECT_EQ(f.model.state(), SavedPermissionsState::hidden());
  f.model.show();
  EXPECT_EQ(f.model.state(), SavedPermissionsState::loading());
  ASSERT_TRUE(base::testing::turnUntil([&] { return f.model.state().kind == Kind::rows; }));
  const auto& rows = f.model.state().rows;
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (SavedPermissionEntry{"https://a.example:8443", camera, allow, "a.example:8443", "Camera",
                                           "Camera for a.example:8443"}));
  EXPECT_EQ(rows[1].site, "https://b.example");
  EXPECT_EQ(rows[1].kind, camera);
  EXPECT_EQ(rows[2].kindName, "Microphone");
  EXPECT_EQ(rows[2].answer, deny);
  // Showing it again while it shows does not read again.
  f.model.show();
  base::testing::runPendingTurns();
  EXPECT_EQ(f.store.reads, 1);
  EXPECT_EQ(SavedPermissionWords::fromCore().askNextTime, "Ask next time");
}

TEST(SavedPermissionsTest, AFailedReadShowsClosedAndIsLoggedUnlessTheStoreNeverOpened) {
  struct Case {
    const char* name;
    StorageFailure failure;
    Strings lines;
  };
  // Both failures end in the closed state and differ in the log: a closed store adds no line here,
  // a database failure adds one ending in the failure's own text.
  const std::vector<Case> cases{
      {"closed store", StorageFailure::closed(), {}},
      {"database failure",
       StorageFailure::failed("disk I/O error"),
       {"saved permissions: the list didn't load: disk I/O error"}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    Fixture f;
    f.store.failure = each.failure;
    f.shown();
    EXPECT_EQ(f.model.state(), SavedPermissionsState::closed());
    EXPECT_EQ(f.permissionLines(), each.lines);
  }
}

TEST(SavedPermissionsTest, AReadOvertakenByANewerOneOrByHidingIsDropped) {
  {
    Fixture f;
    f.store.saved = {{"https://a.example", camera, allow}};
    f.store.held = true;
    f.model.show();
    // The read has to be waiting at the gate before the list is hidden, otherwise no answer would
    // arrive late.
    base::testing::runPendingTurns();
    ASSERT_EQ(f.store.reads, 1);
    // Hidden while the read runs: its answer is dropped and the list stays hidden.
    f.model.hide();
    f.store.gate.finish();
    base::testing::runPendingTurns();
    EXPECT_EQ(f.model.state(), SavedPermissionsState::hidden());
  }
  // Two reads at once: the first to answer is the older one, which no longer counts.
  Fixture g;
  g.store.held = true;
  g.model.show();
  base::testing::runPendingTurns();
  // Reads from now on pass, while the first still waits at the gate. The newer read therefore
  // finishes first and the older one answers after it.
  g.store.held = false;
  g.store.saved = {{"https://b.example", microphone, deny}};
  // load() is called directly because show() does not read again while the list shows.
  run(g.model.load());
  ASSERT_EQ(g.model.state().kind, Kind::rows);
  EXPECT_EQ(g.model.state().rows.size(), 1u);
  g.store.gate.finish();
  base::testing::runPendingTurns();
  ASSERT_EQ(g.model.state().kind, Kind::rows);
  EXPECT_EQ(row(g.model.state(), 0).site, "https://b.example");
}

TEST(SavedPermissionsTest, ChangingAnAnswerSavesItShowsItAtOnceAndReadsAgain) {
  Fixture f;
  f.store.saved = {{"https://a.example", camera, allow}, {"https://a.example", microphone, allow}};
  f.shown();
  // A copy that keeps the answer `allow`. Changing it to `allow` is therefore no change, and
  // changing it to `deny` further down is one.
  const SavedPermissionEntry cameraRow = row(f.model.state(), 0);
  ASSERT_EQ(cameraRow.kind, camera);

  // The answer the row has: nothing written, logged or read.
  run(f.model.change(allow, cameraRow));
  EXPECT_TRUE(f.store.writes.empty());
  EXPECT_TRUE(f.permissionLines().empty());
  EXPECT_EQ(f.store.reads, 1);

  // Holds the read that follows the write, not the write itself, so the row can be checked before
  // any new read could have supplied the answer.
  f.store.held = true;
  // Spawned rather than run to its end: the change waits for the held read, and the gate is only
  // opened further down in this same test.
  base::spawn(f.model.change(deny, cameraRow), f.tasks);
  base::testing::runPendingTurns();
  // Shown before the read that follows the write has answered.
  EXPECT_EQ(row(f.model.state(), 0).answer, deny);
  EXPECT_EQ(row(f.model.state(), 1).answer, allow);
  EXPECT_EQ(f.store.writes, (Strings{"remember https://a.example camera deny"}));
  // The date is the fixture's fixed time, so it comes from the clock given to the model and not
  // from the row.
  EXPECT_EQ(f.store.dates, (std::vector<StorageDate>{at(1'700'000'000'123)}));
  EXPECT_EQ(f.permissionLines(), (Strings{"saved permissions: changed an answer"}));
  f.store.gate.finish();
  base::testing::runPendingTurns();
  // One read from showing the list and one after the change; the attempt to set the same answer
  // added none.
  EXPECT_EQ(f.store.reads, 2);
  EXPECT_EQ(row(f.model.state(), 0).answer, deny);
}

TEST(SavedPermissionsTest, ForgettingAnAnswerRemovesItsRowAtOnceAndReadsAgain) {
  {
    Fixture f;
    f.store.saved = {{"https://a.example", camera, allow}, {"https://b.example", camera, deny}};
    f.shown();
    // With the next read held, the row that is missing below can only have been taken out by
    // forget() itself.
    f.store.held = true;
    base::spawn(forgetIn(f.model, row(f.model.state(), 0)), f.tasks);
    base::testing::runPendingTurns();
    ASSERT_EQ(f.model.state().rows.size(), 1u);
    EXPECT_EQ(row(f.model.state(), 0).site, "https://b.example");
    EXPECT_EQ(f.store.writes, (Strings{"forget https://a.example camera"}));
    EXPECT_EQ(f.permissionLines(), (Strings{"saved permissions: forgot an answer"}));
    f.store.gate.finish();
    base::testing::runPendingTurns();
    EXPECT_EQ(f.store.reads, 2);
    // The store no longer holds the forgotten answer, so the second read confirms the single row
    // instead of bringing the other back.
    ASSERT_EQ(f.model.state().rows.size(), 1u);
  }
  // While the list is hidden the answer is still forgotten, but nothing is read or shown.
  Fixture g;
  g.store.saved = {{"https://a.example", camera, allow}};
  // The entry is written out by hand because a hidden list has no rows to take one from.
  run(g.model.forget({"https://a.example", camera, allow, "a.example", "Camera", "Camera for a.example"}));
  EXPECT_TRUE(g.store.saved.empty());
  EXPECT_EQ(g.model.state(), SavedPermissionsState::hidden());
}

// A forget the store refuses answers its failure, for the user, and the list read again shows the
// answer still kept.
TEST(SavedPermissionsTest, AForgetTheStoreRefusesAnswersItsFailureAndTheRowComesBack) {
  Fixture f;
  f.store.saved = {{"https://a.example", camera, allow}};
  f.shown();
  // Only forgetting fails; reads still succeed. That is why the list stays in its rows state and
  // the second read can bring back the row whose answer was kept.
  f.store.forgetFailure = StorageFailure::failed("SQLITE_FULL");
  const auto forgotten = run(f.model.forget(row(f.model.state(), 0)));
  ASSERT_FALSE(forgotten);
  EXPECT_EQ(forgotten.error(), StorageFailure::failed("SQLITE_FULL"));
  ASSERT_EQ(f.model.state().rows.size(), 1u);
  EXPECT_EQ(row(f.model.state(), 0).site, "https://a.example");
  EXPECT_EQ(f.store.saved.size(), 1u);
}

TEST(SavedPermissionsTest, TheListFollowsTheEncryptedStore) {
  auto storage = velmora::testing::storageInMemory();
  SavedPermissions model(*storage, [] { return at(1'700'000'000'000); });
  // One call with two kinds gives two rows for the same site, the camera at index 0 and the
  // microphone at index 1. The change below is made to index 1 and the forget to index 0, so the
  // microphone is left with its new answer.
  storage->rememberPermission("https://a.example", {camera, microphone}, allow, at(1'700'000'000'000));
  model.show();
  ASSERT_TRUE(base::testing::turnUntil([&] { return model.state().kind == Kind::rows; }));
  ASSERT_EQ(model.state().rows.size(), 2u);
  run(model.change(deny, row(model.state(), 1)));
  ASSERT_EQ(model.state().rows.size(), 2u);
  EXPECT_EQ(row(model.state(), 1).kind, microphone);
  EXPECT_EQ(row(model.state(), 1).answer, deny);
  run(model.forget(row(model.state(), 0)));
  ASSERT_EQ(model.state().rows.size(), 1u);
  EXPECT_EQ(row(model.state(), 0).kind, microphone);
  // Asked of the storage itself, so that the check doesn't rest on the rows the model keeps.
  auto remembered = run(storage->rememberedPermissions("https://a.example"));
  ASSERT_TRUE(remembered);
  EXPECT_EQ(*remembered, (RememberedAnswers{{microphone, deny}}));

  // A store that never opened: the list says so, and only the gateway logs the lost write.
  auto closed = velmora::testing::closedStorage();
  log::LogRecorder recorder;
  SavedPermissions unread(*closed, [] { return at(0); });
  unread.show();
  EXPECT_TRUE(base::testing::turnUntil([&] { return unread.state().kind != Kind::loading; }));
  EXPECT_EQ(unread.state(), SavedPermissionsState::closed());
  run(unread.forget({"https://a.example", camera, allow, "a.example", "Camera", "Camera for a.example"}));
  EXPECT_EQ(unread.state(), SavedPermissionsState::closed());
  EXPECT_EQ(recorder.messages("permissions"), (Strings{"saved permissions: forgot an answer"}));
  EXPECT_EQ(velmora::testing::storageLines(recorder),
            (Strings{"storage: a permission wasn't forgotten: storage is closed"}));
}

}  // namespace
}  // namespace velmora::privacy
