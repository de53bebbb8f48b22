/*
 * Saves browser sessions to an in-memory store and checks what a later load returns, with one Nest
 * and two pinned tabs set up before each test. Small helpers build the tabs and windows, so a test
 * spells out only what matters to it. A save stands for the whole session: tabs and windows left
 * out of it are gone afterwards, while a tab's page state can be written, kept or cleared by its
 * own instruction. Copies of pinned tabs also depend on the pinned list, which is saved
 * separately, so some tests rely on the order of the two saves.
 */
#include "core/store/storage/Conversions.hpp"
#include "core/store/tests/StoreTestSupport.hpp"

namespace velmora_store {
namespace {

using sessions::SessionPinnedSave;
using sessions::SessionTabSave;
using sessions::SessionWindowSave;
using sessions::StateWrite;

class SessionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The Nest has to exist before any helper runs, because tab() and window() put its id into
    // what they build.
    nest = (*s.first_nest("Personal", 1))[0].id;
    ASSERT_TRUE(s.save_pinned_tabs({{"P1", "https://p1.example/", "P1"}, {"P2", "https://p2.example/", "P2"}}));
  }
  SessionTabSave tab(const std::string& key, StateWrite state, std::optional<std::string> folder = std::nullopt,
                     std::uint32_t position = 0) {
    // Key A gives the host A.example, so tabs with different keys also have different addresses.
    return SessionTabSave{key,   nest,  std::move(folder), position, "https://" + key + ".example/", key,
                          false, false, std::move(state)};
  }
  SessionWindowSave window(std::vector<SessionTabSave> tabs) {
    SessionWindowSave w;
    w.width = 800;
    w.height = 600;
    w.nestId = nest;
    w.tabs = std::move(tabs);
    return w;
  }
  std::vector<sessions::SessionWindowRow> load() {
    auto rows = s.session();
    EXPECT_TRUE(rows) << (rows ? "" : std::get<store::StoreError::Failed>(rows.error().value).code);
    return *rows;
  }

  // GoogleTest makes a new fixture object for each test, so each one starts from its own store and
  // no session carries over.
  store::Store s = testing::memoryStore();
  std::string nest;
  const std::vector<std::uint8_t> bytes = {1, 2, 3};
};

TEST_F(SessionsTest, KeepLeavesStoredStateAndClearEmptiesIt) {
  ASSERT_TRUE(s.save_session({window({tab("A", {StateWrite::Set{bytes}})})}));
  // Keep brings no bytes with it, so the 1, 2, 3 read next can only come from the first save.
  ASSERT_TRUE(s.save_session({window({tab("A", {StateWrite::Keep{}})})}));
  EXPECT_EQ(load()[0].tabs[0].state, bytes);
  ASSERT_TRUE(s.save_session({window({tab("A", {StateWrite::Clear{}})})}));
  EXPECT_TRUE(load()[0].tabs[0].state.empty());
}

// A tab or pinned copy whose page was asking keeps that fact, with its state written or kept, and
// loses it with the next save that no longer says so.
TEST_F(SessionsTest, ATabHeldByADialogKeepsThatFactUntilTheNextSave) {
  // Both ways of sending state are run, since the flag must not depend on whether bytes are
  // written. The second pass saves the same keys over the rows of the first.
  for (const StateWrite& state : {StateWrite{StateWrite::Set{bytes}}, StateWrite{StateWrite::Keep{}}}) {
    auto held = tab("A", state);
    held.heldByDialog = true;
    // B has the same state as A but not the flag, which shows that the flag belongs to one tab and
    // not to the window.
    auto w = window({held, tab("B", state)});
    w.pinned.push_back(SessionPinnedSave{"C", "P1", std::nullopt, "P1", state, true});
    ASSERT_TRUE(s.save_session({w}));
    auto rows = load();
    ASSERT_EQ(rows[0].tabs.size(), 2u);
    EXPECT_TRUE(rows[0].tabs[0].held_by_dialog);
    EXPECT_FALSE(rows[0].tabs[1].held_by_dialog);
    ASSERT_EQ(rows[0].pinned.size(), 1u);
    EXPECT_TRUE(rows[0].pinned[0].held_by_dialog);
    // The core's records carry it.
    const auto record = velmora_core::storage::record_of(rows[0]);
    EXPECT_TRUE(record.tabs[0].heldByDialog);
    EXPECT_FALSE(record.tabs[1].heldByDialog);
    EXPECT_TRUE(record.pinned[0].heldByDialog);
  }
  // The helper does not raise heldByDialog. Keep applies to the state bytes alone, so the flag
  // falls even though the state is kept.
  ASSERT_TRUE(s.save_session({window({tab("A", {StateWrite::Keep{}})})}));
  EXPECT_FALSE(load()[0].tabs[0].held_by_dialog);
}

// A maximized window keeps that fact beside its size from before, and loses it with the next save
// that no longer says so.
TEST_F(SessionsTest, AMaximizedWindowIsKeptWithItsSizeFromBefore) {
  auto maximized = window({tab("A", {StateWrite::Keep{}})});
  maximized.width = 1024;
  maximized.height = 700;
  maximized.maximized = true;
  ASSERT_TRUE(s.save_session({maximized, window({})}));
  auto rows = load();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].maximized);
  EXPECT_EQ(rows[0].width, 1024);
  EXPECT_EQ(rows[0].height, 700);
  EXPECT_FALSE(rows[1].maximized);
  EXPECT_TRUE(velmora_core::storage::record_of(rows[0]).maximized);

  maximized.maximized = false;
  ASSERT_TRUE(s.save_session({maximized}));
  EXPECT_FALSE(load()[0].maximized);
}

TEST_F(SessionsTest, TabsLeftOutAreDeletedAndMovedTabsKeepTheirState) {
  ASSERT_TRUE(s.save_session({window({tab("A", {StateWrite::Keep{}})}), window({tab("B", {StateWrite::Set{bytes}})})}));
  // B moves from the second window into the only one left, so its bytes have to follow its key
  // rather than its window. A is named nowhere in this save and is deleted.
  ASSERT_TRUE(s.save_session({window({tab("B", {StateWrite::Keep{}})})}));
  auto rows = load();
  ASSERT_EQ(rows.size(), 1u);
  ASSERT_EQ(rows[0].tabs.size(), 1u);
  EXPECT_EQ(rows[0].tabs[0].key, "B");
  EXPECT_EQ(rows[0].tabs[0].state, bytes);
}

TEST_F(SessionsTest, RowsOfADeletedNestAreDropped) {
  auto work = s.add_nest("Work", {nests::LoginChoice::Shared{}}, 1);
  auto w = window({tab("A", {StateWrite::Keep{}})});
  w.nestId = work->id;
  // W and folder F belong to the Nest about to be deleted, while A belongs to the one that stays,
  // so a single window shows both outcomes.
  auto other = tab("W", {StateWrite::Keep{}});
  other.nestId = work->id;
  w.tabs.push_back(other);
  w.folders.push_back({"F", work->id, 1, "Folder", true});
  ASSERT_TRUE(s.save_session({w}));
  ASSERT_TRUE(s.delete_nest(work->id));
  auto rows = load();
  // The window outlives its Nest: its nest_id is emptied, and the folder and W go with the Nest.
  EXPECT_FALSE(rows[0].nest_id);
  EXPECT_TRUE(rows[0].folders.empty());
  ASSERT_EQ(rows[0].tabs.size(), 1u);
  // A tab naming no Nest writes nothing.
  ASSERT_TRUE(s.save_session({window({tab("A", {StateWrite::Keep{}}), other})}));
  // The second tab still names the deleted Nest. It is passed over without failing the save, so
  // one of the two tabs is stored.
  EXPECT_EQ(load()[0].tabs.size(), 1u);
}

TEST_F(SessionsTest, CopiesOfUnpinnedTabsGoAndActivePinnedNeedsACopyOfTheSameWindow) {
  auto w0 = window({});
  w0.pinned = {{"C1", "P1", std::nullopt, "P1", {StateWrite::Keep{}}},
               {"C2", "P2", std::nullopt, "P2", {StateWrite::Keep{}}}};
  w0.activePinned = {{nest, "C1"}};
  auto w1 = window({});
  w1.activePinned = {{nest, "C2"}};  // a copy of another window
  ASSERT_TRUE(s.save_session({w0, w1}));
  auto rows = load();
  EXPECT_EQ(rows[0].active_pinned, (std::vector<sessions::SessionActivePinned>{{nest, "C1"}}));
  EXPECT_TRUE(rows[1].active_pinned.empty());
  // P1 leaves the pinned list, so its copy C1 goes without another session save, and the active
  // entry naming C1 goes too. C2 stays because P2 is still pinned.
  ASSERT_TRUE(s.save_pinned_tabs({{"P2", "https://p2.example/", "P2"}}));
  rows = load();
  ASSERT_EQ(rows[0].pinned.size(), 1u);
  EXPECT_EQ(rows[0].pinned[0].key, "C2");
  EXPECT_TRUE(rows[0].active_pinned.empty());
}

TEST_F(SessionsTest, LoadingOrdersLooseTabsFirstAndCopiesByThePinnedList) {
  // F2 has the lowest position, 0, but sits in a folder. Sorting by position alone would give F2,
  // L1, L2; with loose tabs first it is L1, L2, F2.
  auto w = window({tab("F2", {StateWrite::Keep{}}, "F", 0), tab("L2", {StateWrite::Keep{}}, std::nullopt, 2),
                   tab("L1", {StateWrite::Keep{}}, std::nullopt, 1)});
  w.pinned = {{"C2", "P2", std::nullopt, "P2", {StateWrite::Keep{}}},
              {"C1", "P1", std::nullopt, "P1", {StateWrite::Keep{}}}};
  ASSERT_TRUE(s.save_pinned_tabs({{"P2", "u", "P2"}, {"P1", "u", "P1"}}));
  ASSERT_TRUE(s.save_session({w}));
  // The list is turned round after the session was saved, so C1 can come first only if loading
  // follows the present pinned list and not the order in which the copies were written.
  ASSERT_TRUE(s.save_pinned_tabs({{"P1", "u", "P1"}, {"P2", "u", "P2"}}));
  auto rows = load();
  std::vector<std::string> tabKeys;
  for (const auto& t : rows[0].tabs) tabKeys.push_back(t.key);
  EXPECT_EQ(tabKeys, (std::vector<std::string>{"L1", "L2", "F2"}));
  EXPECT_EQ(rows[0].pinned[0].key, "C1");
}

TEST_F(SessionsTest, AFailedSaveKeepsThePreviousSession) {
  ASSERT_TRUE(s.save_session({window({tab("A", {StateWrite::Set{bytes}})})}));
  auto w = window({tab("B", {StateWrite::Keep{}})});
  // Two folders with the same key break a constraint partway through the save. Tab A must still be
  // there afterwards, so the removal of the old session has to be undone as well.
  w.folders = {{"F", nest, 0, "One", true}, {"F", nest, 1, "Two", true}};
  auto failed = s.save_session({w});
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error(), testing::failed("SQLITE_CONSTRAINT"));
  auto rows = load();
  ASSERT_EQ(rows[0].tabs.size(), 1u);
  EXPECT_EQ(rows[0].tabs[0].key, "A");
}

TEST_F(SessionsTest, ClearingTheSessionLeavesThePinnedTabs) {
  ASSERT_TRUE(s.save_session({window({tab("A", {StateWrite::Keep{}})})}));
  ASSERT_TRUE(s.clear_session());
  EXPECT_TRUE(load().empty());
  EXPECT_EQ(s.pinned_tabs()->size(), 2u);
}

}  // namespace
}  // namespace velmora_store
