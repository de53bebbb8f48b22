/*
 * Checks the helpers that turn, compare and measure session writes. A write says for each page
 * state whether to set, clear or keep it, whereas a record holds a state or none, and the cases
 * follow that difference through conversion, comparison and counting.
 */
#include <gtest/gtest.h>

#include "shell/sessions/SessionRecords.hpp"
#include "shell/sessions/tests/StateWrites.hpp"

namespace velmora::sessions {
namespace {

using testing::clear;
using testing::keep;
using testing::set;

namespace vi = velmora_interface;

// The first state goes to the loose tab T1, the second to T2 inside folder F1, which shows history
// and has no address, and the last to the pinned copy C1.
vi::SessionWindowSave windowWith(vi::StateWrite first, vi::StateWrite second, vi::StateWrite pinned) {
  vi::SessionWindowSave save{1, 2, 1000, 700, "N1", {{"F1", "N1", 1, "Reading", false}}, {}, {}, {{"N1", "C1"}}};
  save.tabs.push_back({"T1", "N1", std::nullopt, 0, "https://a.example/", "A", false, true, std::move(first)});
  save.tabs.push_back({"T2", "N1", "F1", 0, std::nullopt, "", true, false, std::move(second)});
  save.pinned.push_back({"C1", "P1", "https://p.example/", "P", std::move(pinned)});
  return save;
}

TEST(SessionRecordsTest, AClosedWindowsRecordKeepsSetStatesOnly) {
  const auto record = sessionWindowRecord(windowWith(set({1, 2, 3}), clear(), keep()));
  EXPECT_EQ(record.x, 1);
  EXPECT_EQ(record.height, 700);
  EXPECT_EQ(record.nestId, "N1");
  ASSERT_EQ(record.folders.size(), 1u);
  EXPECT_EQ(record.folders[0].name, "Reading");
  ASSERT_EQ(record.tabs.size(), 2u);
  EXPECT_EQ(record.tabs[0].state, (vi::Bytes{1, 2, 3}));
  EXPECT_EQ(record.tabs[0].url, "https://a.example/");
  // A cleared state and a kept one both end as no state, since a record has no bytes to take for
  // either.
  EXPECT_FALSE(record.tabs[1].state);
  EXPECT_EQ(record.tabs[1].folderKey, "F1");
  EXPECT_TRUE(record.tabs[1].showsHistory);
  ASSERT_EQ(record.pinned.size(), 1u);
  EXPECT_FALSE(record.pinned[0].state);
  EXPECT_EQ(record.pinned[0].pinnedKey, "P1");
  EXPECT_EQ(record.activePinned, (std::vector<vi::SessionActivePinned>{{"N1", "C1"}}));
}

TEST(SessionRecordsTest, WritesCompareWithoutTheirStates) {
  std::vector<vi::SessionWindowSave> withStates{windowWith(set({1}), clear(), set({2}))};
  std::vector<vi::SessionWindowSave> kept{windowWith(keep(), keep(), keep())};
  EXPECT_TRUE(writesAnyState(withStates));
  EXPECT_FALSE(writesAnyState(kept));
  // Once every state is replaced by keep, two writes are equal when all the rest is, whatever
  // bytes they carried.
  EXPECT_EQ(withStatesKept(withStates), kept);
  EXPECT_TRUE(writesAnyState({windowWith(keep(), keep(), clear())})) << "a cleared pinned state counts";
}

TEST(SessionRecordsTest, FiguresCountTabsStatesAndAnEstimateOfBytes) {
  const std::vector<vi::SessionWindowSave> records{windowWith(set({1, 2, 3}), clear(), set({4}))};
  const auto figures = sessionFigures(records);
  EXPECT_EQ(figures.windows, 1);
  // The pinned copy counts as a tab: T1, T2 and C1 make 3. Of their states only the two that are
  // set count, not the cleared one.
  EXPECT_EQ(figures.tabs, 3);
  EXPECT_EQ(figures.states, 2);
  // 64 for the window; 96 + 7 for the folder; tabs 128 + 18 + 1 + 3, 128 + 0 + 0; the copy 128 + 18 + 1 + 1.
  EXPECT_EQ(figures.bytes, 64 + 103 + 150 + 128 + 148);
}

TEST(SessionRecordsTest, RestoredTabsCountCopiesLooseTabsAndFolderTabs) {
  vi::RestoredWindow window{0, 0, 100, 100, "N1", {{"P1", std::nullopt, std::nullopt, "", std::nullopt}}, {}};
  vi::RestoredList list{"N1", {}, std::nullopt};
  list.entries.push_back({vi::RestoredEntry::Tab{}});
  list.entries.push_back({vi::RestoredEntry::Folder{{}, {{}, {}, {}}}});
  list.entries.push_back({vi::RestoredEntry::Folder{{}, {}}});
  window.lists = {list, list};
  // A list holds 1 loose tab, 3 in the first folder and none in the empty one, so 4. With two
  // lists and one pinned copy a window has 1 + 2 * 4 = 9, and two windows have 18.
  EXPECT_EQ(restoredTabCount({window, window}), 2 * (1 + 2 * 4));
  EXPECT_EQ(restoredTabCount({}), 0);
}

}  // namespace
}  // namespace velmora::sessions
