/*
 * Exercises the store through its C entries, first as a fixture run once in memory and once on a
 * keyed file, then as separate tests of handle lifetime. A handle stands for a counted store:
 * opening gives one reference, cloning adds one, and a method call uses one up. Fixture tests
 * therefore pass ref() to each call and leave the opening reference for TearDown. Status code 0
 * means success, 1 a declared StorageError encoded in the error buffer, and 2 an undecodable
 * argument or an unknown handle.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/interface/BufferMemory.hpp"
#include "core/interface/StoreHandles.hpp"
#include "core/interface/tests/EntryResult.hpp"
#include "core/rules/connections/Connections.hpp"
#include "interface/abi/CoreAbi.hpp"
#include "interface/wire/Codec.hpp"

// The store object through its exported entries, the way the shell reaches it: handles and
// references, encoded arguments, results and errors.
namespace {

namespace vi = velmora_interface;
using velmora_core::exporting::makeBuffer;
using velmora_test::encodedArgument;
using velmora_test::takeResult;
using velmora_test::textArgument;

// 64 hex digits. The bad-key test drops the first one to get a key of the wrong length.
const std::string kKey = "00112233445566778899aabbccddeeff00112233445566778899aabbccddeeff";

// Owns the error buffer that a failed call leaves behind and frees it at the end of the scope.
// Keep each one a plain local: a copy would hold the same buffer and free it a second time.
struct Status : CoreCallStatus {
  Status() : CoreCallStatus{0, {0, 0, nullptr}} {}
  ~Status() {
    // Zero capacity means that no error was stored. The free call needs a status of its own,
    // because this one still holds the buffer being freed.
    if (errorBuf.capacity != 0) {
      CoreCallStatus freed{};
      vi::velmora_core_buffer_free(errorBuf, &freed);
    }
  }
  // Reads the bytes as plain text, which suits code 2. For code 1 they are an encoded
  // StorageError, which error() decodes. Neither method takes the buffer away, so the destructor
  // still frees it.
  std::string message() const { return std::string(reinterpret_cast<const char*>(errorBuf.data), errorBuf.len); }
  vi::StorageError error() {
    auto value =
        vi::decode<vi::StorageError>(std::span<const std::uint8_t>(errorBuf.data, errorBuf.len), vi::ReadMode::shell);
    // A payload that does not decode fails the test here, and the default value returned only lets
    // the caller carry on to its own comparison.
    EXPECT_TRUE(value);
    return value ? *value : vi::StorageError{};
  }
};

// The parameter picks the backing: true opens a database file with a key, false opens a store in
// memory. The same expectations must hold for both.
class StoreEntries : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    Status status;
    if (GetParam()) {
      // The process id keeps test processes that run at the same time out of each other's folder.
      folder = std::filesystem::temp_directory_path() / ("velmora-entries-" + std::to_string(::getpid()));
      std::filesystem::create_directories(folder);
      handle = vi::velmora_core_store_open(textArgument((folder / "v.db").string()), textArgument(kKey), 1, &status);
    } else {
      handle = vi::velmora_core_store_open_in_memory(1, &status);
    }
    // Later calls would be meaningless without a store, so a failed open stops the test here.
    // Handle 0 is the answer of an open that failed.
    ASSERT_EQ(status.code, 0) << status.message();
    ASSERT_NE(handle, 0u);
  }
  void TearDown() override {
    Status status;
    // Releases the opening reference. Code 0 also shows that no call in the test released more
    // than its own clone, since a handle whose count had already run out would answer code 2.
    vi::velmora_core_store_free(handle, &status);
    EXPECT_EQ(status.code, 0);
    // The folder goes only after the store has been released. It stays empty for the in-memory
    // run, which leaves nothing to remove.
    if (!folder.empty()) std::filesystem::remove_all(folder);
  }
  // One more reference, for exactly one method call.
  std::uint64_t ref() {
    Status status;
    // A clone has the same handle value as the original and differs only in the count, so a ref()
    // that is never passed on would keep the store open after TearDown.
    const auto value = vi::velmora_core_store_clone(handle, &status);
    EXPECT_EQ(status.code, 0);
    return value;
  }

  std::uint64_t handle = 0;
  std::filesystem::path folder;
};

TEST_P(StoreEntries, EveryMethodAnswersThroughItsEntry) {
  // One status serves the whole test. takeResult is not given it, so a failed call shows up in the
  // values compared or at the next check of the code.
  Status s;
  // Nests.
  auto first = takeResult<std::vector<vi::NestRecord>>(
      vi::velmora_core_call_store_first_nest(ref(), textArgument("Personal"), 1, &s));
  ASSERT_EQ(first.size(), 1u);
  auto work = takeResult<vi::NestRecord>(vi::velmora_core_call_store_add_nest(
      ref(), textArgument("Work"), encodedArgument(vi::NestLogins{vi::NestLogins::NewSeparate{}}), 2, &s));
  EXPECT_FALSE(work.groupIsShared);
  EXPECT_EQ(takeResult<std::vector<vi::NestRecord>>(vi::velmora_core_call_store_nests(ref(), &s)).size(), 2u);
  vi::velmora_core_call_store_rename_nest(ref(), textArgument(work.id), textArgument("Job"), &s);
  ASSERT_EQ(s.code, 0);
  // Passing 0 for separate logins moves the nest to the shared ones, but its former group is
  // remembered in keptGroupId. That is why two group ids are still listed, and why
  // forget_kept_logins then returns exactly that former id.
  auto shared =
      takeResult<vi::NestRecord>(vi::velmora_core_call_store_set_nest_logins(ref(), textArgument(work.id), 0, 3, &s));
  EXPECT_EQ(shared.keptGroupId, work.groupId);
  EXPECT_EQ(takeResult<std::vector<std::string>>(vi::velmora_core_call_store_login_group_ids(ref(), &s)).size(), 2u);
  EXPECT_EQ(takeResult<std::vector<std::string>>(
                vi::velmora_core_call_store_forget_kept_logins(ref(), textArgument(work.id), &s)),
            std::vector<std::string>{work.groupId});
  auto imported = takeResult<std::vector<vi::NestRecord>>(vi::velmora_core_call_store_import_nests(
      ref(), encodedArgument(std::vector<vi::ImportNestRecord>{{"Imported", 4}}),
      encodedArgument(std::optional<std::string>()), 4, &s));
  ASSERT_EQ(imported.size(), 1u);
  // Deleting returns login group ids rather than the nest, here the one the imported nest had.
  EXPECT_EQ(takeResult<std::vector<std::string>>(
                vi::velmora_core_call_store_delete_nest(ref(), textArgument(imported[0].id), &s)),
            std::vector<std::string>{imported[0].groupId});

  // Pinned tabs and zoom.
  vi::velmora_core_call_store_save_pinned_tabs(
      ref(), encodedArgument(std::vector<vi::PinnedTabRecord>{{"P", "https://p.example/", "P"}}), &s);
  EXPECT_EQ(takeResult<std::vector<vi::PinnedTabRecord>>(vi::velmora_core_call_store_pinned_tabs(ref(), &s)).size(),
            1u);
  vi::velmora_core_call_store_set_site_zoom(ref(), textArgument("https://z.example"), 1.25, 5, &s);
  EXPECT_EQ(takeResult<std::vector<vi::SiteZoomRecord>>(vi::velmora_core_call_store_site_zooms(ref(), &s)),
            (std::vector<vi::SiteZoomRecord>{{"https://z.example", 1.25}}));
  vi::velmora_core_call_store_remove_site_zoom(ref(), textArgument("https://z.example"), &s);
  EXPECT_TRUE(takeResult<std::vector<vi::SiteZoomRecord>>(vi::velmora_core_call_store_site_zooms(ref(), &s)).empty());

  // Session.
  vi::SessionWindowSave window;
  window.nestId = first[0].id;
  // Set carries the state bytes to store, and the same single byte must come back when the session
  // is read.
  window.tabs.push_back(
      {"T", first[0].id, std::nullopt, 0, "https://a.example/", "A", false, true, {vi::StateWrite::Set{{1}}}});
  // Keep brings no bytes of its own, and no earlier save stored a state for this pinned tab, so it
  // reads back without one.
  window.pinned.push_back({"C", "P", std::nullopt, "P", {vi::StateWrite::Keep{}}});
  vi::velmora_core_call_store_save_session(ref(), encodedArgument(std::vector<vi::SessionWindowSave>{window}), &s);
  auto session = takeResult<std::vector<vi::SessionWindowRecord>>(vi::velmora_core_call_store_session(ref(), &s));
  ASSERT_EQ(session.size(), 1u);
  EXPECT_EQ(session[0].tabs[0].state, (vi::Bytes{1}));
  EXPECT_FALSE(session[0].pinned[0].state);
  vi::velmora_core_call_store_clear_session(ref(), &s);
  EXPECT_TRUE(takeResult<std::vector<vi::SessionWindowRecord>>(vi::velmora_core_call_store_session(ref(), &s)).empty());

  // History.
  vi::velmora_core_call_store_record_visit(ref(), textArgument("https://a.example/x"), 10,
                                           encodedArgument(std::optional<std::string>(first[0].id)), &s);
  vi::velmora_core_call_store_record_visit(ref(), textArgument("https://a.example/y"), 20,
                                           encodedArgument(std::optional<std::string>()), &s);
  vi::velmora_core_call_store_set_title(ref(), textArgument("https://a.example/x"), textArgument("Alpha page"), &s);
  vi::velmora_core_call_store_prepare_history_search(ref(), &s);
  ASSERT_EQ(s.code, 0) << s.message();
  // Looks past the entries at the store object itself, because the prepare call returns nothing
  // that could show it took effect.
  EXPECT_TRUE(velmora_core::exporting::StoreHandles::find(handle)->history_search_prepared());
  // Only the title set above contains "alpha", as neither address does. One day with one entry
  // thus proves that the search covers titles and leaves out the page ending in y.
  auto page = takeResult<vi::HistoryPageRecord>(vi::velmora_core_call_store_history_page(
      ref(), textArgument("alpha"), encodedArgument(std::vector<std::int64_t>{0}), 0, 0, &s));
  ASSERT_EQ(page.days.size(), 1u);
  EXPECT_EQ(page.days[0].entries.size(), 1u);
  EXPECT_EQ(takeResult<std::vector<vi::RecentPage>>(vi::velmora_core_call_store_recent_pages(ref(), &s)).size(), 2u);
  auto hits = takeResult<std::vector<vi::HistoryHit>>(vi::velmora_core_call_store_command_bar_history(
      ref(), textArgument("alpha"), encodedArgument(std::vector<std::string>{}), 4, &s));
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].url, "https://a.example/x");
  auto site = takeResult<std::vector<vi::HistoryHit>>(
      vi::velmora_core_call_store_site_history(ref(), textArgument("https://a.example/x"), 4, &s));
  // The page that was asked about is left out of its own site's history, so of the two visited
  // pages only the other one is returned.
  ASSERT_EQ(site.size(), 1u);
  EXPECT_EQ(site[0].url, "https://a.example/y");
  EXPECT_EQ(vi::velmora_core_call_store_remove_history_item(ref(), textArgument("https://a.example/y"), &s), 1);
  // Removing an address that is already gone is no error: the answer changes from 1 to 0.
  EXPECT_EQ(vi::velmora_core_call_store_remove_history_item(ref(), textArgument("https://a.example/y"), &s), 0);
  // The remaining visit has time 10, which lies before the limit of 11, so one is pruned. That
  // leaves nothing for the clear below, even with the lowest possible time.
  EXPECT_EQ(vi::velmora_core_call_store_prune_history(ref(), 11, &s), 1u);
  EXPECT_EQ(vi::velmora_core_call_store_clear_history(ref(), std::numeric_limits<std::int64_t>::min(), &s), 0u);

  // Permissions.
  vi::velmora_core_call_store_remember_permission(
      ref(), textArgument("https://m.example"),
      encodedArgument(std::vector<vi::PermissionKind>{vi::PermissionKind::camera}),
      encodedArgument(vi::PermissionAnswer::allow), 6, &s);
  EXPECT_EQ(takeResult<std::vector<vi::RememberedPermission>>(
                vi::velmora_core_call_store_remembered_permissions(ref(), textArgument("https://m.example"), &s)),
            (std::vector<vi::RememberedPermission>{{vi::PermissionKind::camera, vi::PermissionAnswer::allow}}));
  EXPECT_EQ(
      takeResult<std::vector<vi::SavedPermission>>(vi::velmora_core_call_store_saved_permissions(ref(), &s)).size(),
      1u);
  EXPECT_EQ(vi::velmora_core_call_store_forget_permission(ref(), textArgument("https://m.example"),
                                                          encodedArgument(vi::PermissionKind::camera), &s),
            1);

  // Connections.
  const auto kind = velmora_core::connections::inventory().front().id;
  // The kind comes from the inventory because a made-up one is refused with UnknownConnection, as
  // the next test shows.
  const auto id =
      vi::velmora_core_call_store_connection_started(ref(), textArgument(kind), textArgument("a.example"), 7, &s);
  EXPECT_GT(id, 0);
  EXPECT_EQ(vi::velmora_core_call_store_connection_ended(
                ref(), id, encodedArgument(vi::ConnectionOutcome{vi::ConnectionOutcome::Stopped{}}),
                encodedArgument(std::optional<std::int64_t>(5)), encodedArgument(std::optional<std::int64_t>()), 8, &s),
            1);
  (void)vi::velmora_core_call_store_connection_started(ref(), textArgument(kind), textArgument("b.example"), 9, &s);
  // Two connections were started and the first has been ended as Stopped, so just the one to
  // b.example is still open and gets closed here.
  EXPECT_EQ(vi::velmora_core_call_store_end_unfinished(ref(), 10, &s), 1u);
  auto list = takeResult<vi::ConnectionList>(vi::velmora_core_call_store_connections(ref(), 0, &s));
  EXPECT_EQ(list.records.size(), 2u);
  // Both records carry times below 100, so both go, including the one that end_unfinished has just
  // closed.
  EXPECT_EQ(vi::velmora_core_call_store_prune_connections(ref(), 100, &s), 2u);
  EXPECT_EQ(s.code, 0) << s.message();
}

// Declared errors arrive as code 1 with an encoded StorageError, while the direct result is empty
// or 0. Each case has its own status, so an error buffer is freed before the next call.
TEST_P(StoreEntries, DeclaredErrorsComeBackAsStorageErrors) {
  {
    Status s;
    EXPECT_EQ(vi::velmora_core_call_store_delete_nest(ref(), textArgument("NOPE"), &s).len, 0u);
    ASSERT_EQ(s.code, 1);
    EXPECT_EQ(s.error(), vi::StorageError{vi::StorageError::NoSuchNest{}});
  }
  {
    Status s;
    EXPECT_EQ(vi::velmora_core_call_store_connection_started(ref(), textArgument("no-such-kind"),
                                                             textArgument("a.example"), 1, &s),
              0);
    ASSERT_EQ(s.code, 1);
    EXPECT_EQ(s.error(), vi::StorageError{vi::StorageError::UnknownConnection{}});
  }
  {
    Status s;
    // An address the history does not know is an ordinary "nothing removed": result 0 with code 0.
    EXPECT_EQ(vi::velmora_core_call_store_remove_history_item(ref(), textArgument("x"), &s), 0);
    EXPECT_EQ(s.code, 0);
  }
}

// Each block spoils one argument and expects code 2 with a text naming it. The comparisons at the
// end show that the store method was never reached.
TEST_P(StoreEntries, ArgumentsThatFailToDecodeLeaveTheStoreUntouched) {
  Status first;
  auto nests = takeResult<std::vector<vi::NestRecord>>(
      vi::velmora_core_call_store_first_nest(ref(), textArgument("P"), 1, &first));
  {
    // A Boolean travels as one byte that may be 0 or 1, so 2 is refused before the nest is looked
    // at.
    Status s;
    (void)vi::velmora_core_call_store_set_nest_logins(ref(), textArgument(nests[0].id), 2, 1, &s);
    ASSERT_EQ(s.code, 2);
    EXPECT_EQ(s.message(), "Failed to convert arg 'separate':\nunexpected byte for Boolean");
  }
  {
    Status s;
    // The variant number takes four bytes with the highest first, so these read as 4, which is no
    // ConnectionOutcome.
    std::vector<std::uint8_t> outcome = {0, 0, 0, 4};
    (void)vi::velmora_core_call_store_connection_ended(ref(), 1, makeBuffer(outcome),
                                                       encodedArgument(std::optional<std::int64_t>()),
                                                       encodedArgument(std::optional<std::int64_t>()), 1, &s);
    ASSERT_EQ(s.code, 2);
    EXPECT_EQ(s.message(), "Failed to convert arg 'outcome':\nInvalid ConnectionOutcome enum value: 4");
  }
  {
    Status s;
    auto bytes = vi::encode(std::vector<vi::SessionWindowSave>{{}});
    // The list itself is valid and complete. The extra byte shows that a decoder must use up the
    // whole buffer, and the message counts what is left over.
    bytes.push_back(0);
    vi::velmora_core_call_store_save_session(ref(), makeBuffer(bytes), &s);
    ASSERT_EQ(s.code, 2);
    EXPECT_EQ(s.message(), "Failed to convert arg 'windows':\njunk data left in buffer after lifting (count: 1)");
  }
  Status s;
  // No window was saved, although the windows in the spoiled buffer were readable up to the extra
  // byte.
  EXPECT_TRUE(takeResult<std::vector<vi::SessionWindowRecord>>(vi::velmora_core_call_store_session(ref(), &s)).empty());
  EXPECT_EQ(takeResult<std::vector<vi::NestRecord>>(vi::velmora_core_call_store_nests(ref(), &s)), nests);
}

INSTANTIATE_TEST_SUITE_P(InMemoryAndKeyedFile, StoreEntries, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "KeyedFile" : "InMemory"; });

TEST(StoreHandles, OpeningWithABadKeyAnswersBadKeyAndNoHandle) {
  Status s;
  // The key has 63 digits, and the path is not usable either. BadKey as the answer means the key
  // is judged before the file is opened.
  EXPECT_EQ(vi::velmora_core_store_open(textArgument("/nonexistent/v.db"), textArgument(kKey.substr(1)), 1, &s), 0u);
  ASSERT_EQ(s.code, 1);
  EXPECT_EQ(s.error(), vi::StorageError{vi::StorageError::BadKey{}});
}

TEST(StoreHandles, TheLastReleaseClosesTheStoreAndStaleHandlesAnswerCodeTwo) {
  Status s;
  const auto handle = vi::velmora_core_store_open_in_memory(1, &s);
  // The count goes from 1 to 2 here and back to 1 after the next call. The second clone and call
  // repeat this, and the free then takes it to 0 and closes the store.
  ASSERT_EQ(vi::velmora_core_store_clone(handle, &s), handle);
  (void)takeResult<std::vector<vi::NestRecord>>(
      vi::velmora_core_call_store_first_nest(handle, textArgument("P"), 1, &s));
  // The call used up its reference; the constructor's one keeps the store open.
  ASSERT_TRUE(velmora_core::exporting::StoreHandles::find(handle));
  ASSERT_EQ(vi::velmora_core_store_clone(handle, &s), handle);
  EXPECT_EQ(takeResult<std::vector<vi::NestRecord>>(vi::velmora_core_call_store_nests(handle, &s)).size(), 1u);
  vi::velmora_core_store_free(handle, &s);
  ASSERT_EQ(s.code, 0);
  EXPECT_FALSE(velmora_core::exporting::StoreHandles::find(handle));
  Status stale;
  // A stale handle gives an empty result and code 2 instead of reaching a closed store. Cloning it
  // answers 0, and a number that was never handed out fails the same way.
  EXPECT_EQ(vi::velmora_core_call_store_nests(handle, &stale).len, 0u);
  EXPECT_EQ(stale.code, 2);
  Status staleClone;
  EXPECT_EQ(vi::velmora_core_store_clone(handle, &staleClone), 0u);
  EXPECT_EQ(staleClone.code, 2);
  Status forged;
  vi::velmora_core_store_free(0xdeadbeef, &forged);
  EXPECT_EQ(forged.code, 2);
}

TEST(StoreHandles, EveryPathOfAMethodEntryGivesItsReferenceBack) {
  Status s;
  // The count rises to 2 and falls back to 1 for each of the three calls. A path that kept its
  // clone would leave the store findable at the end, and one that released twice would make the
  // next clone fail.
  const auto handle = vi::velmora_core_store_open_in_memory(1, &s);
  // A decoding failure, a declared error and a success each use up exactly the clone they got.
  Status decoding;
  (void)vi::velmora_core_call_store_set_nest_logins(vi::velmora_core_store_clone(handle, &s), textArgument("X"), 2, 1,
                                                    &decoding);
  EXPECT_EQ(decoding.code, 2);
  Status declared;
  (void)vi::velmora_core_call_store_delete_nest(vi::velmora_core_store_clone(handle, &s), textArgument("X"), &declared);
  EXPECT_EQ(declared.code, 1);
  (void)takeResult<std::vector<vi::NestRecord>>(
      vi::velmora_core_call_store_nests(vi::velmora_core_store_clone(handle, &s), &s));
  ASSERT_EQ(s.code, 0);
  // So the constructor's reference is the last one: freeing it closes the store.
  vi::velmora_core_store_free(handle, &s);
  EXPECT_FALSE(velmora_core::exporting::StoreHandles::find(handle));
}

TEST(StoreHandles, AStorePoisonedUnderItsLockAnswersPoisonedThroughItsEntries) {
  Status s;
  const auto handle = vi::velmora_core_store_open_in_memory(1, &s);
  auto store = velmora_core::exporting::StoreHandles::find(handle);
  // The exception has to leave the callback while the lock is held, since that is what poisons the
  // store. It passes through locked() to this test, which swallows it and checks the effect
  // afterwards.
  try {
    (void)store->locked([](velmora_store::store::Store&) -> velmora_store::store::StoreResult<int> {
      throw std::runtime_error("boom");
    });
  } catch (const std::runtime_error&) {
  }
  // Lets go of the test's direct hold on the store, so that the rest goes through the handle
  // alone.
  store.reset();
  Status poisoned;
  (void)vi::velmora_core_call_store_nests(vi::velmora_core_store_clone(handle, &s), &poisoned);
  // Poisoning is reported as a declared error, code 1, and not as the code 2 of a bad handle: the
  // handle is still valid and can be cloned and freed.
  ASSERT_EQ(poisoned.code, 1);
  EXPECT_EQ(poisoned.error(), vi::StorageError{vi::StorageError::Failed{"poisoned"}});
  vi::velmora_core_store_free(handle, &s);
}

}  // namespace
