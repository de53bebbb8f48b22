/*
 * Writes two windows through the session keeper into a store on disk, closes it, opens it again
 * from the same plan and checks what is restored. The first half runs in its own block, so only
 * the folder, the keyring, the plan, the pinned tabs and the nest's id pass to the second. The
 * windows answer fixed records, which leaves the browser models out of the check.
 */
#include <gtest/gtest.h>

#include <memory>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/sessions/Sessions.hpp"
#include "shell/sessions/tests/SessionsTestSupport.hpp"
#include "shell/sessions/tests/StateWrites.hpp"
#include "shell/storage/StorageOpening.hpp"
#include "shell/storage/tests/FakeKeyring.hpp"

namespace velmora::sessions {
namespace {

using namespace testing;
using base::runUntilDone;

// A window whose model answers one fixed record, with its states set under every scope.
class FixedWindow : public SessionWindow {
 public:
  explicit FixedWindow(vi::SessionWindowSave record) : record_(std::move(record)) {}
  // The scope is ignored, so each write carries the states as given, whichever scope the keeper
  // asks for.
  vi::SessionWindowSave sessionRecord(StateScope) override { return record_; }
  void forgetChangedTabs() override {}
  void setOnChange(std::function<void(browser::SessionChange)>) override {}

 private:
  vi::SessionWindowSave record_;
};

// Sessions written by one launch come back at the next through the encrypted store on disk and the
// core's restore: windows, folders, tabs, pinned copies and page states.
TEST(SessionStoreRoundTripTest, ASessionComesBackAtTheNextLaunch) {
  base::testing::TemporaryFolder data;
  auto keyring = std::make_shared<velmora::testing::FakeKeyring>();
  const auto plan = storePlan(data.path().string());
  const std::vector<vi::PinnedTabRecord> pinned{{"P1", "https://pinned.example/", "Pinned"}};

  // Outlives the block because the store makes the id and the restore needs the same one.
  std::string nest;
  {
    auto storage = StorageOpening::open(plan, keyring);
    auto nests = runUntilDone(storage->firstNest("Personal", plan.now));
    ASSERT_TRUE(nests && !nests->nests.empty());
    nest = nests->nests.front().id;
    ASSERT_TRUE(runUntilDone(storage->savePinnedTabs(pinned)));

    // Positions order the list: T1 at 0, folder F1 at 1 and T3 at 2 come back as three entries in
    // that order. T2 also has position 0, but counts within F1.
    vi::SessionWindowSave front{40, 60, 1280, 820, nest, {{"F1", nest, 1, "Reading", true}}, {}, {}, {}};
    front.tabs.push_back({"T1", nest, std::nullopt, 0, "https://a.example/", "A", false, false, set({1, 2, 3})});
    front.tabs.push_back({"T2", nest, "F1", 0, "https://b.example/", "B", false, false, set({4})});
    front.tabs.push_back({"T3", nest, std::nullopt, 2, std::nullopt, "", true, false, {vi::StateWrite::Clear{}}});
    front.pinned.push_back({"C1", "P1", "https://pinned.example/next", "Pinned", set({5, 6})});
    // None of this window's tabs is marked active, so the restored list's active key comes from
    // this entry.
    front.activePinned.push_back({nest, "C1"});
    vi::SessionWindowSave back{0, 0, 900, 600, nest, {}, {}, {}, {}};
    back.tabs.push_back({"T4", nest, std::nullopt, 0, "https://d.example/", "D", false, true, set({7})});
    FixedWindow frontWindow(front);
    FixedWindow backWindow(back);

    runUntilQuit(*storage, frontWindow, backWindow);
    // The store is closed before the same plan is opened again, so the second opening starts from
    // what is on disk.
    storage->close(std::chrono::seconds(10));
  }

  auto storage = StorageOpening::open(plan, keyring);
  auto restored = restoreAtLaunch(*storage, nest, pinned);
  ASSERT_EQ(restored.size(), 2u);

  const auto& front = restored[0];
  EXPECT_EQ(front.x, 40);
  EXPECT_EQ(front.y, 60);
  EXPECT_EQ(front.width, 1280);
  EXPECT_EQ(front.height, 820);
  EXPECT_EQ(front.nestId, nest);
  ASSERT_EQ(front.pinned.size(), 1u);
  EXPECT_EQ(front.pinned[0].key, "C1");
  EXPECT_EQ(front.pinned[0].url, "https://pinned.example/next");
  EXPECT_EQ(front.pinned[0].state, (vi::Bytes{5, 6}));
  ASSERT_EQ(front.lists.size(), 1u);
  const auto& list = front.lists[0];
  EXPECT_EQ(list.activeKey, "C1");
  ASSERT_EQ(list.entries.size(), 3u);
  const auto& loose = std::get<vi::RestoredEntry::Tab>(list.entries[0].value).tab;
  EXPECT_EQ(loose.key, "T1");
  EXPECT_EQ(loose.state, (vi::Bytes{1, 2, 3}));
  const auto& folder = std::get<vi::RestoredEntry::Folder>(list.entries[1].value);
  EXPECT_EQ(folder.folder.name, "Reading");
  EXPECT_TRUE(folder.folder.isOpen);
  ASSERT_EQ(folder.tabs.size(), 1u);
  EXPECT_EQ(folder.tabs[0].state, vi::Bytes{4});
  const auto& history = std::get<vi::RestoredEntry::Tab>(list.entries[2].value).tab;
  EXPECT_TRUE(history.showsHistory);
  // T3 was written with a cleared state, which comes back as no state and not as empty bytes.
  EXPECT_FALSE(history.state);

  const auto& back = restored[1];
  ASSERT_EQ(back.lists.size(), 1u);
  // Here the active key comes from the tab's own mark, as this window has no pinned copy in front.
  EXPECT_EQ(back.lists[0].activeKey, "T4");
  EXPECT_EQ(std::get<vi::RestoredEntry::Tab>(back.lists[0].entries[0].value).tab.state, vi::Bytes{7});
  storage->close(std::chrono::seconds(10));
}

}  // namespace
}  // namespace velmora::sessions
