/*
 * Checks a wrapper around a permission store that forwards reads and writes to the store and,
 * after an answer is remembered, runs a callback from a later turn of the main loop. One test
 * watches the wrapper alone over a fake store, the next joins it to the list of saved permissions
 * so that a write makes the list read again, and the last repeats that over in-memory storage. The
 * tests run the main loop themselves, so whatever a write sets off is seen only once pending turns
 * have run.
 */
#include <gtest/gtest.h>

#include "shell/base/tests/MainLoopTurns.hpp"
#include "shell/privacy/RememberingPermissions.hpp"
#include "shell/privacy/SavedPermissions.hpp"
#include "shell/privacy/tests/FakeSavedPermissionStore.hpp"
#include "shell/storage/tests/StorageTestSupport.hpp"

namespace velmora::privacy {
namespace {

using namespace privacy::testing;
using Kind = SavedPermissionsState::Kind;
using velmora::testing::at;
using velmora::testing::run;

TEST(RememberingPermissionsTest, PassesReadsAndWritesThroughAndTellsOfEachRememberedAnswerLater) {
  FakeSavedPermissionStore store;
  store.saved = {{"https://a.example", camera, allow}};
  int told = 0;
  RememberingPermissions permissions(store, [&] { ++told; });

  auto answers = run(permissions.rememberedPermissions("https://a.example"));
  ASSERT_TRUE(answers);
  EXPECT_EQ(*answers, (RememberedAnswers{{camera, allow}}));
  store.failure = StorageFailure::failed("disk I/O error");
  auto failed = run(permissions.rememberedPermissions("https://a.example"));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), StorageFailure::failed("disk I/O error"));
  // Neither the read that succeeded nor the one that failed sets off the callback; it is for
  // remembered answers.
  EXPECT_EQ(told, 0);

  // One call with two kinds becomes two writes under a single date, and the callback then runs
  // once for the call, not once per kind.
  permissions.rememberPermission("https://b.example", {camera, microphone}, deny, at(5));
  // The write is queued at once; the list hears of it in a task of its own.
  EXPECT_EQ(store.writes,
            (Strings{"remember https://b.example camera deny", "remember https://b.example microphone deny"}));
  EXPECT_EQ(store.dates, (std::vector<StorageDate>{at(5)}));
  EXPECT_EQ(told, 0);
  base::testing::runPendingTurns();
  EXPECT_EQ(told, 1);
}

// The wrapper and the list as the application joins them.
struct Joined {
  FakeSavedPermissionStore store;
  // Held by pointer so that a test can destroy the list while the wrapper and the store live on.
  std::unique_ptr<SavedPermissions> saved = std::make_unique<SavedPermissions>(store, [] { return at(0); });
  // The callback runs in a later turn, when the list may be gone, so it checks a token of the
  // list's lifetime before it touches the pointer. The token is taken while this member is built,
  // which needs `saved` to be declared above it.
  RememberingPermissions permissions{store, [this, alive = saved->lifetime().token()] {
                                       if (!alive.expired()) saved->refresh();
                                     }};
};

TEST(RememberingPermissionsTest, AnAnswerRememberedFromAPromptRefreshesTheListOnlyWhileItShows) {
  Joined j;
  j.permissions.rememberPermission("https://a.example", {camera}, allow, at(0));
  base::testing::runPendingTurns();
  EXPECT_EQ(j.store.reads, 0);
  EXPECT_EQ(j.saved->state(), SavedPermissionsState::hidden());

  j.saved->show();
  ASSERT_TRUE(base::testing::turnUntil([&] { return j.saved->state().kind == Kind::rows; }));
  ASSERT_EQ(j.saved->state().rows.size(), 1u);
  j.permissions.rememberPermission("https://b.example", {microphone}, deny, at(0));
  EXPECT_TRUE(base::testing::turnUntil([&] { return j.saved->state().rows.size() == 2; }));
  ASSERT_EQ(j.saved->state().rows.size(), 2u);
  EXPECT_EQ(j.saved->state().rows[1].site, "https://b.example");
  // One read came from show() and one from the answer for b.example; the answer remembered while
  // the list was hidden added none.
  EXPECT_EQ(j.store.reads, 2);

  // The list gone: a remembered answer is still written, and nothing else happens.
  j.saved.reset();
  j.permissions.rememberPermission("https://c.example", {camera}, deny, at(0));
  base::testing::runPendingTurns();
  EXPECT_EQ(j.store.reads, 2);
  EXPECT_EQ(j.store.saved.size(), 3u);
}

TEST(RememberingPermissionsTest, RemembersThroughTheEncryptedStore) {
  auto storage = velmora::testing::storageInMemory();
  SavedPermissions saved(*storage, [] { return at(0); });
  RememberingPermissions permissions(*storage, [&saved] { saved.refresh(); });
  saved.show();
  // The first read has to be done, with no rows, before the answer is remembered. The one row seen
  // later can then only come from the refresh that the callback starts.
  ASSERT_TRUE(base::testing::turnUntil([&] { return saved.state().kind == Kind::rows; }));
  EXPECT_TRUE(saved.state().rows.empty());
  permissions.rememberPermission("https://a.example", {camera}, allow, at(1'700'000'000'000));
  EXPECT_TRUE(base::testing::turnUntil([&] { return saved.state().rows.size() == 1; }));
  ASSERT_EQ(saved.state().rows.size(), 1u);
  EXPECT_EQ(saved.state().rows[0].spoken, "Camera for a.example");
  auto answers = run(permissions.rememberedPermissions("https://a.example"));
  ASSERT_TRUE(answers);
  EXPECT_EQ(*answers, (RememberedAnswers{{camera, allow}}));
}

}  // namespace
}  // namespace velmora::privacy
