/*
 * Checks what the model does when tabs are closed, moved to another Nest, rested or woken. Each
 * test builds its own ModelFixture, drives f.model and reads back the tabs, the lists and
 * f.pages->calls, the text log of what the model asked of the window and its pages. Tests that
 * compare the whole log clear it after their setup. Tab ids in it follow the order in which the
 * tabs were made.
 */
#include <gtest/gtest.h>

#include "shell/base/Task.hpp"
#include "shell/browser/tests/ModelTestSupport.hpp"

namespace velmora::browser {
namespace {

using namespace testing;

// No tab is left here, so lastFront stays, but the page's address replaces the typed text: a
// repeated call is not a plain no-op.
TEST(SetActiveTab, SameTabIsNotStampedButTheAddressFollows) {
  ModelFixture f;
  auto a = f.addLoaded("A", "https://a.example/");
  f.model.setActiveTab(a->id);
  const auto stamp = a->lastFront;
  f.model.setAddressText("typed");
  f.model.setActiveTab(a->id);
  EXPECT_EQ(a->lastFront, stamp);
  EXPECT_EQ(f.model.addressText(), "https://a.example/");
}

// Once returnsToOpener is cleared, a later close of a picks a neighbour instead of going back to
// its opener.
TEST(SetActiveTab, LeavingTabIsStampedAndStopsReturningToItsOpener) {
  ModelFixture f;
  auto a = f.add("A");
  auto b = f.add("A");
  f.model.setActiveTab(a->id);
  a->returnsToOpener = true;
  f.model.setActiveTab(b->id);
  EXPECT_EQ(a->lastFront, 3u);
  EXPECT_FALSE(a->returnsToOpener);
}

// Ids of the table below: pinned copies p1 p2, then the list a, folder F(x, y), b.
struct CloseCase {
  const char* name;
  bool folderOpen;
  const char* active;
  const char* closing;
  const char* opener;    // the closing tab returns to this one; "" for none
  const char* expected;  // "" for none
};

// The rows show the order of choice: a visible opener, then the next visible tab below, then the
// one above. Closing b with opener x and the folder closed finds x hidden, nothing below and y
// hidden too, so a is chosen. A pinned copy gives way to the next copy, and the last copy to the
// first shown tab of the list.
TEST(CloseTab, NextActiveTabTable) {
  const CloseCase cases[] = {
      {"inactive tab leaves the active one", true, "a", "b", "", "a"},
      {"active loose tab: next shown below", true, "a", "a", "", "x"},
      {"active last tab: the one above", true, "b", "b", "", "y"},
      {"next lies in a closed folder: skipped", false, "a", "a", "", "b"},
      {"returns to a shown opener", true, "b", "b", "a", "a"},
      {"returns to a pinned opener", true, "b", "b", "p2", "p2"},
      {"opener hidden in a closed folder: neighbour rule", false, "b", "b", "x", "a"},
      {"active pinned copy: next pinned copy", true, "p1", "p1", "", "p2"},
      {"last pinned copy: first shown tab", true, "p2", "p2", "", "a"},
  };
  for (const auto& c : cases) {
    ModelFixture f;
    // Indexing with a name that was never entered makes an empty TabRef, so a new name in the
    // table must be entered here first.
    std::map<std::string, TabRef> named;
    for (const char* n : {"p1", "p2"}) named[n] = f.model.makeTab();
    f.model.setPinnedCopies({named["p1"], named["p2"]});
    named["a"] = f.add("A");
    named["x"] = f.model.makeTab();
    named["y"] = f.model.makeTab();
    Folder folder = f.model.makeFolder();
    folder.tabs = {named["x"], named["y"]};
    folder.isOpen = c.folderOpen;
    f.model.changeList("A", [&](TabList& l) { l.entries.push_back(Entry{folder}); });
    named["b"] = f.add("A");
    f.model.setActiveTab(named[c.active]->id);
    if (*c.opener) {
      named[c.closing]->openedBy = named[c.opener]->id;
      named[c.closing]->returnsToOpener = true;
    }
    f.model.closeTab(named[c.closing]->id, WakeNext::no);
    const auto expected = *c.expected ? std::optional<TabId>(named[c.expected]->id) : std::nullopt;
    EXPECT_EQ(f.model.activeTabID(), expected) << c.name;
    EXPECT_EQ(f.model.tab(named[c.closing]->id), nullptr) << c.name;
  }
}

// The neighbour rule does not go up from the list into the pinned section, though it does go down
// from there, as the table's last row shows.
TEST(CloseTab, OnlyListTabNeverActivatesAPinnedCopy) {
  ModelFixture f;
  f.model.setPinnedCopies({f.model.makeTab()});
  auto a = f.add("A");
  f.model.setActiveTab(a->id);
  f.model.closeTab(a->id, WakeNext::no);
  EXPECT_EQ(f.model.activeTabID(), std::nullopt);
}

// A pinned copy can be the active tab of several lists at once, so one close has to choose a
// successor for each. Going back to the opener works only in A, which holds a; B does not hold it
// and takes the next pinned copy.
TEST(CloseTab, PinnedCopyInFrontOfTwoNestsGivesEachItsOwnNext) {
  ModelFixture f;
  auto copy = f.model.makeTab();
  // This copy opened nothing here, whatever its name: copy->openedBy is set to a below.
  auto opener = f.model.makeTab();
  f.model.setPinnedCopies({copy, opener});
  auto a = f.add("A");
  auto b = f.add("B");
  f.model.setActiveTab(copy->id);
  f.model.setActiveTabInNest("B", copy->id);
  copy->openedBy = a->id;
  copy->returnsToOpener = true;
  f.model.closeTab(copy->id, WakeNext::no);
  EXPECT_EQ(f.model.activeTabID(), a->id);                // the list on screen returns to the opener
  EXPECT_EQ(f.model.list("B")->activeTabID, opener->id);  // the other list takes the neighbour
  EXPECT_FALSE(f.model.isPinnedCopy(copy->id));
  (void)b;
}

TEST(CloseTab, WakeFlagWakesTheNewActiveTab) {
  for (const WakeNext wake : {WakeNext::no, WakeNext::yes}) {
    ModelFixture f;
    auto a = f.addLoaded("A", "https://a.example/");
    auto b = f.addResting("A", "https://b.example/");
    f.model.setActiveTab(a->id);
    f.pages->calls.clear();
    f.model.closeTab(a->id, wake);
    EXPECT_EQ(f.model.activeTabID(), b->id);
    if (wake == WakeNext::yes) {
      EXPECT_EQ(b->restState.peek(), RestState::waking);
      // The old page is removed before the next one is made. The number after remove and wake is a
      // tab's id, the one after restoreState is the length of the kept state.
      EXPECT_EQ(f.pages->calls, (Strings{"remove 1", "wake 2 withState", "page: zoom 1.00", "page: restoreState 1"}));
    } else {
      EXPECT_EQ(b->restState.peek(), RestState::resting);
      EXPECT_EQ(f.pages->calls, Strings{"remove 1"});
    }
  }
}

// Closing answers whatever the page still waits for: the permission is denied and the dialog gets
// a CancelAnswer, once each. The reference a keeps the tab readable after the close.
TEST(CloseTab, EndsThePagesRequests) {
  ModelFixture f;
  auto a = f.addLoaded("A", "https://a.example/");
  std::vector<PermissionAnswer> answers;
  a->permissionRequests.set({std::make_shared<PermissionRequest>(
      "https://a.example", std::vector{PermissionKind::camera}, [&](PermissionAnswer x) { answers.push_back(x); })});
  int cancelled = 0;
  a->dialogs.set({std::make_shared<PageDialog>(
      PageDialog::Alert{}, SecurityOrigin{"https", "a.example", 0}, "hi",
      [&](const PageDialog::Answer& x) { cancelled += std::holds_alternative<PageDialog::CancelAnswer>(x); })});
  f.model.closeTab(a->id, WakeNext::no);
  EXPECT_EQ(answers, std::vector{PermissionAnswer::deny});
  EXPECT_EQ(cancelled, 1);
  EXPECT_TRUE(a->permissionRequests.peek().empty());
}

// Showing B wakes its resting active tab. The returned ids are A's tabs in list order; the pinned
// copy lies in no Nest, so it is neither closed nor returned.
TEST(RemoveNest, ShowsTheOtherNestThenClosesEveryTab) {
  ModelFixture f;
  auto copy = f.model.makeTab();
  f.model.setPinnedCopies({copy});
  auto a1 = f.add("A");
  auto a2 = f.add("A");
  auto b = f.addResting("B", "https://b.example/");
  f.model.setActiveTabInNest("B", b->id);
  f.model.setActiveTab(a1->id);
  EXPECT_EQ(f.model.removeNest("A", "B"), (Ids{a1->id, a2->id}));
  EXPECT_EQ(f.model.nestID(), "B");
  EXPECT_EQ(b->restState.peek(), RestState::waking);
  EXPECT_EQ(f.model.list("A"), nullptr);
  EXPECT_EQ(f.model.listOrder(), Strings{"B"});
  EXPECT_TRUE(f.model.isPinnedCopy(copy->id));
}

// moveTabToNest has three answers: nullopt for a refused move, false for a move that kept the page
// as it was, true for one that made the page again. Refused are the Nest the tab is already in, a
// pinned copy and an id that no tab has.
TEST(MoveTabToNest, RefusalsChangeNothing) {
  ModelFixture f;
  auto a = f.add("A");
  auto copy = f.model.makeTab();
  f.model.setPinnedCopies({copy});
  const int before = f.changes;
  EXPECT_EQ(base::runUntilDone(f.model.moveTabToNest(a->id, "A")), std::nullopt);
  EXPECT_EQ(base::runUntilDone(f.model.moveTabToNest(copy->id, "B")), std::nullopt);
  EXPECT_EQ(base::runUntilDone(f.model.moveTabToNest(999, "B")), std::nullopt);
  EXPECT_EQ(f.changes, before);
}

// The first move makes the list of B, which has no active tab yet, so the moved tab becomes it. C
// has c already, so b is only appended.
TEST(MoveTabToNest, ActiveOnlyWhereTheTargetHadNone) {
  ModelFixture f;
  auto a = f.add("A");
  auto b = f.add("A");
  auto c = f.add("C");
  f.model.setActiveTabInNest("C", c->id);
  EXPECT_EQ(base::runUntilDone(f.model.moveTabToNest(a->id, "B")), false);
  EXPECT_EQ(f.model.list("B")->activeTabID, a->id);
  EXPECT_EQ(base::runUntilDone(f.model.moveTabToNest(b->id, "C")), false);
  EXPECT_EQ(f.model.list("C")->activeTabID, c->id);
  EXPECT_EQ(f.ids(f.model.tabsInNest("C")), (Ids{c->id, b->id}));
}

TEST(MoveTabToNest, TheOnlyActiveTabLeavesItsListWithoutActiveTab) {
  // Even when the core answers no next tab, the old list must not keep naming the moved tab.
  ModelFixture f;
  auto a = f.add("A");
  f.model.setActiveTab(a->id);
  base::runUntilDone(f.model.moveTabToNest(a->id, "B"));
  EXPECT_EQ(f.model.activeTabID(), std::nullopt);
  EXPECT_EQ(f.model.addressText(), "");
  // In a background Nest too.
  auto c = f.add("C");
  f.model.setActiveTabInNest("C", c->id);
  base::runUntilDone(f.model.moveTabToNest(c->id, "B"));
  EXPECT_EQ(f.model.list("C")->activeTabID, std::nullopt);
}

// B takes its remaining tab b2, but choosing a successor in a list that is not shown must not
// bring that tab to the front.
TEST(MoveTabToNest, ActiveTabOfABackgroundNestLeavesTheScreenAlone) {
  ModelFixture f;
  auto a = f.add("A");
  f.model.setActiveTab(a->id);
  auto b1 = f.add("B");
  auto b2 = f.add("B");
  f.model.setActiveTabInNest("B", b1->id);
  base::runUntilDone(f.model.moveTabToNest(b1->id, "C"));
  EXPECT_EQ(f.model.list("B")->activeTabID, b2->id);
  EXPECT_EQ(f.model.activeTabID(), a->id);
}

// B shares its login group with A, so that move sends the window no call. S answers with a
// separate group, so the page has to be replaced.
TEST(MoveTabToNest, AnotherLoginGroupMakesThePageAgain) {
  ModelFixture f;
  f.model.loginGroups = [](const std::string& nest) { return nest == "S" ? separateGroup() : LoginGroup::shared(); };
  auto a = f.addLoaded("A", "https://a.example/");
  auto b = f.addLoaded("A", "https://b.example/");
  f.pages->calls.clear();
  EXPECT_EQ(base::runUntilDone(f.model.moveTabToNest(a->id, "B")), false);
  EXPECT_TRUE(f.pages->calls.empty());
  EXPECT_EQ(base::runUntilDone(f.model.moveTabToNest(b->id, "S")), true);
  // The state must be taken before the page is removed, as afterwards there is no page to ask. The
  // fake answers with three bytes, hence restoreState 3. Unlike a close, this removal keeps the
  // visit.
  EXPECT_EQ(f.pages->calls, (Strings{"restState 2", "remove 2 keepsVisit", "wake 2 withState", "page: zoom 1.00",
                                     "page: restoreState 3"}));
  EXPECT_EQ(b->restState.peek(), RestState::waking);
  EXPECT_EQ(b->restedPage, f.pages->captured);
}

// A waking page is not asked for its state: no restState call appears and the state kept before is
// used again. Otherwise restedPage would hold the fake's three bytes.
TEST(RestTabInPlace, WakingTabReusesItsKeptPage) {
  ModelFixture f;
  auto a = f.addResting("A", "https://a.example/");
  f.model.wakeTab(a);
  f.pages->calls.clear();
  EXPECT_TRUE(base::runUntilDone(f.model.restTabInPlace(a->id)));
  EXPECT_EQ(f.pages->calls,
            (Strings{"remove 1 keepsVisit", "wake 1 withState", "page: zoom 1.00", "page: restoreState 1"}));
  EXPECT_EQ(a->restedPage, (RestedPage{Bytes{7}, std::nullopt}));
}

// The tab may be gone by the time its state arrives. The hook closes it at that point, and
// afterwards the model must neither store the state nor wake a page, so the removal stays the last
// call.
TEST(RestTabInPlace, ATabClosedWhileItsStateIsTakenIsLeftAlone) {
  ModelFixture f;
  auto a = f.addLoaded("A", "https://a.example/");
  f.pages->duringRestState = [&](TabId id) { f.model.closeTab(id, WakeNext::no); };
  EXPECT_FALSE(base::runUntilDone(f.model.restTabInPlace(a->id)));
  EXPECT_EQ(a->restedPage, std::nullopt);
  EXPECT_EQ(f.pages->calls.back(), "remove 1");
}

// The resting tab and the tab without a page are passed over.
TEST(RestTabsInNest, RemakesEveryAwakePage) {
  ModelFixture f;
  auto a = f.addLoaded("A", "https://a.example/");
  f.addResting("A", "https://r.example/");
  f.add("A");
  auto d = f.addLoaded("A", "https://d.example/");
  EXPECT_EQ(base::runUntilDone(f.model.restTabsInNest("A")), (Ids{a->id, d->id}));
}

// A held wake already marks the tab as waking and as changed; only the calls to the window wait
// for releaseHeldWakes, which also empties the queue.
TEST(WakeTab, HeldWakesOnlyQueueUntilReleased) {
  ModelFixture f;
  auto a = f.addResting("A", "https://a.example/");
  f.model.holdsWakes = true;
  f.pages->calls.clear();
  f.model.wakeTab(a);
  EXPECT_EQ(a->restState.peek(), RestState::waking);
  EXPECT_EQ(f.model.heldWakes(), Ids{a->id});
  EXPECT_TRUE(f.pages->calls.empty());
  EXPECT_TRUE(f.model.changedTabs.contains(a->id));
  f.model.releaseHeldWakes();
  EXPECT_EQ(f.pages->calls, (Strings{"wake 1 withState", "page: zoom 1.00", "page: restoreState 1"}));
  EXPECT_TRUE(f.model.heldWakes().empty());
}

// An empty RestedPage has nothing to restore, so the page opens the tab's address instead.
TEST(WakeTab, WithoutKeptStateTheAddressLoads) {
  ModelFixture f;
  auto a = f.addResting("A", "https://a.example/");
  a->restedPage = RestedPage{};
  f.pages->calls.clear();
  f.model.wakeTab(a);
  EXPECT_EQ(f.pages->calls, (Strings{"wake 1", "page: zoom 1.00", "page: open https://a.example/"}));
}

// Without a window the tab must stay resting; marked as waking, it would wait for a page that
// nobody makes.
TEST(WakeTab, WindowGoneOrNothingKeptDoesNothing) {
  ModelFixture f;
  auto awake = f.add("A");
  f.model.wakeTab(awake);
  EXPECT_EQ(awake->restState.peek(), RestState::awake);
  auto resting = f.addResting("A", "https://a.example/");
  f.model.setPageFactory(nullptr);
  f.pages.reset();
  f.model.wakeTab(resting);
  EXPECT_EQ(resting->restState.peek(), RestState::resting);
}

}  // namespace
}  // namespace velmora::browser
