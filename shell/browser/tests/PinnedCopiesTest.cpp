/*
 * Checks how tabs move between a Nest's list and the pinned copies, and how the copies are brought
 * in line with a given list of pins. Pinning and unpinning answer in three ways: empty when
 * nothing was done, otherwise whether the page has to change its login group. The sync reports
 * which tabs it moved back to the list and which it closed, and the moved ones are then handed on
 * to be rested.
 */
#include <gtest/gtest.h>

#include "shell/base/Task.hpp"
#include "shell/browser/tests/ModelTestSupport.hpp"

namespace velmora::browser {
namespace {

using namespace testing;

TEST(PinTab, MovesTheTabIntoThePinnedCopiesAtTheClampedIndex) {
  ModelFixture f;
  auto a = f.addLoaded("A", "https://a.example/");
  auto b = f.addLoaded("A", "https://b.example/");
  auto c = f.addLoaded("A", "https://c.example/");
  f.model.setActiveTab(a->id);
  EXPECT_EQ(f.model.pinTab(a->id, "KA", 99), false);
  // Index 99 was cut to the end of an empty row and -3 is raised to 0, so b lands ahead of a.
  EXPECT_EQ(f.model.pinTab(b->id, "KB", -3), false);
  EXPECT_EQ(f.ids(f.model.pinnedCopies()), (Ids{b->id, a->id}));
  EXPECT_EQ(a->pinnedKey.peek(), "KA");
  EXPECT_EQ(f.model.activeTabID(), a->id);  // the copy stays in front
  EXPECT_EQ(f.ids(f.model.tabs()), Ids{c->id});
  auto file = f.addLoaded("A", "file:///tmp/a.txt");
  // A file address isn't pinned, and the empty answer tells this apart from `false`, which means
  // pinned without a change of group.
  EXPECT_EQ(f.model.pinTab(file->id, "KF", 0), std::nullopt);
}

TEST(PinTab, AnswersWhetherThePageMovesToTheSharedGroup) {
  ModelFixture f;
  // Nest S has a login group of its own while pinned copies use the shared one, so pinning from S
  // has to answer true.
  f.model.loginGroups = [](const std::string& nest) { return nest == "S" ? separateGroup() : LoginGroup::shared(); };
  auto a = f.addLoaded("S", "https://a.example/");
  EXPECT_EQ(f.model.pinTab(a->id, "K", 0), true);
}

TEST(UnpinTab, StaysInFrontOnScreenAndOtherNestsGetTheCoresPick) {
  ModelFixture f;
  auto copy = f.addLoaded("A", "https://copy.example/");
  f.model.pinTab(copy->id, "K", 0);
  auto a = f.add("A");
  auto b = f.add("B");
  f.model.setActiveTab(copy->id);
  // The copy is now the active tab of both Nests, so unpinning it into A leaves B in need of
  // another active tab, which is b.
  f.model.setActiveTabInNest("B", copy->id);
  EXPECT_EQ(f.model.unpinTab(copy->id, DropPlace{DropPlace::InFolder{77, 0}}), false);
  EXPECT_FALSE(f.model.isPinnedCopy(copy->id));
  EXPECT_EQ(copy->pinnedKey.peek(), std::nullopt);
  EXPECT_EQ(f.ids(f.model.tabs()), (Ids{copy->id, a->id}));  // a missing folder: the top
  EXPECT_EQ(f.model.activeTabID(), copy->id);
  EXPECT_EQ(f.model.list("B")->activeTabID, b->id);
  // The tab is no longer a pinned copy, so a second unpin does nothing and answers empty.
  EXPECT_EQ(f.model.unpinTab(copy->id, std::nullopt), std::nullopt);
}

TEST(SyncPinnedCopies, ClosesRestingCopiesKeepsLiveOnesAndMakesNewOnes) {
  ModelFixture f;
  f.model.loginGroups = [](const std::string&) { return separateGroup(); };
  auto live = f.addLoaded("A", "https://live.example/");
  f.model.pinTab(live->id, "LIVE", 0);
  const std::vector<PinnedTab> first{{"LIVE", "https://live.example/", ""}, {"REST", "https://rest.example/", "Rest"}};
  auto synced = f.model.syncPinnedCopies(first);
  ASSERT_EQ(f.model.pinnedCopies().size(), 2u);
  auto resting = f.model.pinnedCopies()[1];
  // A pin with no tab yet comes in as a resting copy, so syncing starts no page for it.
  EXPECT_EQ(resting->restState.peek(), RestState::resting);
  EXPECT_EQ(resting->pinnedKey.peek(), "REST");
  EXPECT_EQ(resting->title(), "Rest");
  // The same list again changes nothing.
  const int before = f.changes;
  f.model.syncPinnedCopies(first);
  EXPECT_EQ(f.changes, before);
  // Both unpinned elsewhere.
  synced = f.model.syncPinnedCopies({});
  EXPECT_EQ(synced.moved, Ids{live->id});
  EXPECT_EQ(synced.closed, Ids{resting->id});
  EXPECT_TRUE(f.model.pinnedCopies().empty());
  EXPECT_EQ(f.model.tabs().front(), live);
  f.pages->calls.clear();
  // The live page was pinned in the shared group, but its list now uses a separate one. Resting it
  // drops the page that belongs to the wrong group.
  EXPECT_EQ(base::runUntilDone(f.model.restTabsInOtherLoginGroup(synced.moved)), Ids{live->id});
  EXPECT_EQ(f.pages->calls.front(), "restState " + std::to_string(live->id));
}

TEST(ReopenPinnedCopy, WithAKeptStateThePageComesBackAtOnce) {
  for (const bool withState : {true, false}) {
    ModelFixture f;
    const std::vector<PinnedTab> pinned{{"K", "https://p.example/", "P"}};
    std::optional<Bytes> state;
    if (withState) state = Bytes{1, 2};
    auto copy = f.model.reopenPinnedCopy(url("https://p.example/"), std::string("P"), state, "K", pinned);
    EXPECT_EQ(f.ids(f.model.pinnedCopies()), Ids{copy->id});
    EXPECT_EQ(f.model.activeTabID(), copy->id);
    EXPECT_EQ(f.model.addressText(), "https://p.example/");
    if (withState) {
      EXPECT_NE(std::find(f.pages->calls.begin(), f.pages->calls.end(), "page: restoreState 2"), f.pages->calls.end());
    } else {
      // Without a kept state the address is loaded afresh, and that is the last call made.
      EXPECT_EQ(f.pages->calls.back(), "page: open https://p.example/");
    }
  }
}

}  // namespace
}  // namespace velmora::browser
