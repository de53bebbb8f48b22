#include <gtest/gtest.h>

#include <memory>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/browser/tests/ModelTestSupport.hpp"
#include "shell/sessions/FirstWindows.hpp"
#include "shell/sessions/ModelSessionWindow.hpp"
#include "shell/sessions/Sessions.hpp"
#include "shell/sessions/WindowSessionRecord.hpp"
#include "shell/sessions/tests/SessionsTestSupport.hpp"
#include "shell/storage/tests/FakeKeyring.hpp"

namespace velmora::sessions {
namespace {

using namespace testing;
using base::runUntilDone;
using browser::PageState;
using browser::RestState;
using browser::TabRef;
using browser::testing::ModelFixture;
using browser::testing::url;

// A person browses in two windows, quits, and finds the same windows, folders, pinned copy and
// pages at the next launch: browser models through the session keeper, the encrypted store on
// disk and the core's restore, back into new browser models.
TEST(SessionModelRoundTripTest, WindowsComeBackIntoNewModelsAtTheNextLaunch) {
  base::testing::TemporaryFolder data;
  auto keyring = std::make_shared<velmora::testing::FakeKeyring>();
  const auto plan = storePlan(data.path().string());
  const std::vector<vi::PinnedTabRecord> pinned{{"P1", "https://pinned.example/", "Pinned"}};

  std::string nest;
  std::string liveKey, restingKey, folderKey, copyKey, otherKey;
  {
    auto storage = StorageOpening::open(plan, keyring);
    auto nests = runUntilDone(storage->firstNest("Personal", plan.now));
    ASSERT_TRUE(nests && !nests->nests.empty());
    nest = nests->nests.front().id;
    ASSERT_TRUE(runUntilDone(storage->savePinnedTabs(pinned)));

    ModelFixture front;
    front.model.switchNest(nest);
    auto live = front.addLoaded(nest, "https://live.example/");
    auto resting = front.addResting(nest, "https://resting.example/");
    auto file = front.addResting(nest, "file:///home/user/notes.txt");
    const auto folder = front.model.newFolder(resting->id);
    front.model.moveTabToFolder(file->id, folder);
    front.model.renameFolder(folder, "Reading");
    auto copy = front.model.makeTab();
    copy->pinnedKey.set("P1");
    front.model.setPinnedCopies({copy});
    front.model.load(url("https://pinned.example/"), copy);
    copy->page.set(PageState{url("https://pinned.example/"), "Pinned"});
    front.model.setActiveTab(copy->id);
    // Resting kept these states; the rests marked the tabs changed.
    front.model.changedTabs.insert(resting->id);
    front.model.changedTabs.insert(file->id);
    liveKey = live->sessionKey;
    restingKey = resting->sessionKey;
    folderKey = front.model.folder(folder)->sessionKey;
    copyKey = copy->sessionKey;

    ModelFixture back;
    back.model.switchNest(nest);
    auto other = back.addResting(nest, "https://other.example/");
    back.model.changedTabs.insert(other->id);
    otherKey = other->sessionKey;

    // The front window is maximized: its frame carries the size from before.
    ModelSessionWindow frontWindow(front.model, [] { return WindowFrame{40, 60, 1280, 820, true}; });
    ModelSessionWindow backWindow(back.model, [] { return WindowFrame{0, 0, 900, 600}; });
    runUntilQuit(*storage, frontWindow, backWindow, [&] {
      EXPECT_TRUE(front.model.changedTabs.empty()) << "the write forgets the changed tabs";
      front.model.setActiveTab(live->id);
    });
    storage->close(std::chrono::seconds(10));
  }

  auto storage = StorageOpening::open(plan, keyring);
  auto restored = restoreAtLaunch(*storage, nest, pinned);
  storage->close(std::chrono::seconds(10));
  ASSERT_EQ(restored.size(), 2u);
  EXPECT_EQ(restoredWindowSize(restored[0].width, restored[0].height), (WindowSize{1280, 820}));
  EXPECT_TRUE(restored[0].maximized);
  EXPECT_FALSE(restored[1].maximized);

  ModelFixture front;
  restoreLists(front.model, restored[0]);
  EXPECT_EQ(front.model.nestID(), nest);
  ASSERT_EQ(front.model.pinnedCopies().size(), 1u);
  const auto& copy = front.model.pinnedCopies()[0];
  EXPECT_EQ(copy->sessionKey, copyKey);
  EXPECT_EQ(copy->pinnedKey.peek(), "P1");
  EXPECT_EQ(copy->restedPage->state, (vi::Bytes{1, 2, 3})) << "the quit write took the live copy's state";

  const auto* list = front.model.list(nest);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->entries.size(), 2u);
  const auto* folder = list->entries[0].folder();
  ASSERT_NE(folder, nullptr);
  EXPECT_EQ(folder->sessionKey, folderKey);
  EXPECT_EQ(folder->name, "Reading");
  ASSERT_EQ(folder->tabs.size(), 1u) << "the file tab is not part of the stored session";
  EXPECT_EQ(folder->tabs[0]->sessionKey, restingKey);
  EXPECT_EQ(folder->tabs[0]->restedPage->state, vi::Bytes{7});
  const auto& live = **list->entries[1].tab();
  EXPECT_EQ(live.sessionKey, liveKey);
  EXPECT_EQ(live.page.peek().url, url("https://live.example/"));
  EXPECT_EQ(live.restState.peek(), RestState::resting);
  EXPECT_EQ(live.restedPage->state, (vi::Bytes{1, 2, 3}));
  EXPECT_EQ(front.model.activeTabID(), live.id);
  EXPECT_EQ(front.model.addressText(), "https://live.example/");

  ModelFixture back;
  restoreLists(back.model, restored[1]);
  const auto tabs = back.model.tabsInNest(nest);
  ASSERT_EQ(tabs.size(), 1u);
  EXPECT_EQ(tabs[0]->sessionKey, otherKey);
  EXPECT_EQ(tabs[0]->restedPage->state, vi::Bytes{7});
}

// A page that asks on every load must not hold the next launch: the tab whose page was showing a
// dialog at quit comes back resting and stays so while it is in front, until the user turns to it;
// its neighbour wakes as usual when it comes to the front.
TEST(SessionModelRoundTripTest, ATabWhosePageWasAskingAtQuitComesBackResting) {
  base::testing::TemporaryFolder data;
  auto keyring = std::make_shared<velmora::testing::FakeKeyring>();
  const auto plan = storePlan(data.path().string());
  std::string nest;
  std::string askingKey;
  {
    auto storage = StorageOpening::open(plan, keyring);
    auto nests = runUntilDone(storage->firstNest("Personal", plan.now));
    ASSERT_TRUE(nests && !nests->nests.empty());
    nest = nests->nests.front().id;

    ModelFixture front;
    front.model.switchNest(nest);
    auto calm = front.addLoaded(nest, "https://calm.example/");
    auto asking = front.addLoaded(nest, "https://trap.example/");
    askingKey = asking->sessionKey;
    front.model.setActiveTab(asking->id);
    const int changesBefore = front.changes;
    front.model.requests().receiveDialog(
        std::make_shared<browser::PageDialog>(browser::PageDialog::Alert{},
                                              browser::SecurityOrigin{"https", "trap.example", 443}, "x",
                                              [](const browser::PageDialog::Answer&) {}),
        asking->id);
    EXPECT_TRUE(asking->heldByDialog);
    EXPECT_GT(front.changes, changesBefore) << "a page that starts asking is a session change";

    ModelFixture back;
    back.model.switchNest(nest);
    back.addLoaded(nest, "https://other.example/");
    ModelSessionWindow frontWindow(front.model, [] { return WindowFrame{0, 0, 1000, 700}; });
    ModelSessionWindow backWindow(back.model, [] { return WindowFrame{0, 0, 900, 600}; });
    runUntilQuit(*storage, frontWindow, backWindow, [] {});
    // Quitting closes the window, which cancels the dialog; the tab stays held for the session.
    front.model.close();
    EXPECT_TRUE(asking->heldByDialog);
    storage->close(std::chrono::seconds(10));
  }

  auto storage = StorageOpening::open(plan, keyring);
  auto restored = restoreAtLaunch(*storage, nest, {});
  storage->close(std::chrono::seconds(10));
  ASSERT_EQ(restored.size(), 2u);
  ModelFixture front;
  restoreLists(front.model, restored[0]);
  const auto asking = front.model.activeTab();
  ASSERT_TRUE(asking);
  EXPECT_EQ(asking->sessionKey, askingKey);
  EXPECT_TRUE(asking->heldByDialog);
  // The window's launch wakes the tab in front, unless its page was asking.
  front.model.wakeActiveTab();
  EXPECT_EQ(asking->restState.peek(), RestState::resting);
  EXPECT_FALSE(asking->hasPage());
  // Choosing it in the sidebar wakes it.
  front.model.selectTab(asking->id);
  EXPECT_NE(asking->restState.peek(), RestState::resting);
  EXPECT_FALSE(asking->heldByDialog);

  ModelFixture back;
  restoreLists(back.model, restored[1]);
  EXPECT_FALSE(back.model.activeTab()->heldByDialog);
  back.model.wakeActiveTab();
  EXPECT_NE(back.model.activeTab()->restState.peek(), RestState::resting);
}

}  // namespace
}  // namespace velmora::sessions
