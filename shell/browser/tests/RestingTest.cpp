/*
 * Follows tabs through their rest states: awake to resting when the page is captured and dropped,
 * resting to waking when a page is made again, and back to awake once that page has loaded or
 * failed. Resting is a task that waits for the page's state, so the tests run it to its end and
 * use a hook to change things during the capture. What was captured stays in `restedPage` until
 * the wake is over. The last tests hold pages back until the content rules have settled.
 */
#include <gtest/gtest.h>

#include "shell/base/Task.hpp"
#include "shell/browser/tests/ModelTestSupport.hpp"

namespace velmora::browser {
namespace {

using namespace testing;

TEST(RestTab, ActiveTabHandsTheFrontToTheNextAwakeTab) {
  ModelFixture f;
  auto a = f.addLoaded("A", "https://a.example/");
  // This resting tab sits between a and c, so the front would land on it if the search simply took
  // the next tab.
  auto b = f.addResting("A", "https://b.example/");
  auto c = f.addLoaded("A", "https://c.example/");
  f.model.setActiveTab(a->id);
  f.pages->calls.clear();
  EXPECT_TRUE(base::runUntilDone(f.model.restTab(a->id, RestWhen::always)));
  // Resting drops the page but not the tab's visit record: waking it records no fresh visit.
  EXPECT_EQ(f.pages->calls, (Strings{"restState 1", "remove 1 keepsVisit"}));
  EXPECT_EQ(f.model.activeTabID(), c->id);  // the resting one is passed over
  EXPECT_EQ(a->restState.peek(), RestState::resting);
  EXPECT_EQ(a->restedPage, f.pages->captured);
  EXPECT_FALSE(a->hasPage());
  EXPECT_TRUE(f.model.changedTabs.contains(a->id));
  // The only awake tab in view cannot rest.
  EXPECT_FALSE(f.model.canRest(c->id));
  // `restTab` makes the same check as `canRest`, so a caller that skips the question is still
  // refused.
  EXPECT_FALSE(base::runUntilDone(f.model.restTab(c->id, RestWhen::always)));
  (void)b;
}

TEST(RestTab, LastTabHandsTheFrontToThePreviousOne) {
  ModelFixture f;
  auto a = f.addLoaded("A", "https://a.example/");
  auto b = f.addLoaded("A", "https://b.example/");
  // With b last in the list there is no later tab to take over, so the search turns back to a.
  f.model.setActiveTab(b->id);
  EXPECT_TRUE(base::runUntilDone(f.model.restTab(b->id, RestWhen::always)));
  EXPECT_EQ(f.model.activeTabID(), a->id);
}

TEST(RestTab, BackgroundAndOtherNestTabsLeaveTheFrontAlone) {
  ModelFixture f;
  auto a = f.addLoaded("A", "https://a.example/");
  auto b = f.addLoaded("A", "https://b.example/");
  auto other = f.addLoaded("B", "https://c.example/");
  // Makes the tab active in a Nest that isn't on screen. Resting it must neither move the front
  // nor change which tab B remembers as active.
  f.model.setActiveTabInNest("B", other->id);
  f.model.setActiveTab(a->id);
  EXPECT_TRUE(base::runUntilDone(f.model.restTab(b->id, RestWhen::always)));
  EXPECT_TRUE(base::runUntilDone(f.model.restTab(other->id, RestWhen::always)));
  EXPECT_EQ(f.model.activeTabID(), a->id);
  EXPECT_EQ(f.model.list("B")->activeTabID, other->id);
}

// A page in full screen is left to the user: the memory engine's rest is refused, the user's own
// rest goes ahead and ends the full screen. The stopped page never rests.
TEST(RestTab, InFullScreenOnlyTheUsersRestAndNeverOnTheStoppedPage) {
  ModelFixture f;
  auto a = f.addLoaded("A", "https://a.example/");
  auto b = f.addLoaded("A", "https://b.example/");
  auto c = f.addLoaded("A", "https://c.example/");
  f.model.setActiveTab(a->id);
  b->isFullScreen.set(true);
  // `canRest` answers for the user's own rest, so full screen doesn't make it false. Only
  // `RestWhen::unlessActive` is turned down.
  EXPECT_TRUE(f.model.canRest(b->id));
  EXPECT_FALSE(base::runUntilDone(f.model.restTab(b->id, RestWhen::unlessActive)));
  EXPECT_EQ(b->restState.peek(), RestState::awake);
  EXPECT_TRUE(base::runUntilDone(f.model.restTab(b->id, RestWhen::always)));
  EXPECT_EQ(b->restState.peek(), RestState::resting);
  EXPECT_FALSE(b->isFullScreen.peek());
  f.model.pageStopped(c->id);
  EXPECT_FALSE(f.model.canRest(c->id));
}

TEST(RestTab, WakingTabKeepsWhatItHeldWithoutAskingTheWindow) {
  ModelFixture f;
  auto a = f.addLoaded("A", "https://a.example/");
  auto b = f.addResting("A", "https://b.example/");
  f.model.setActiveTab(a->id);
  f.model.wakeTab(b);
  f.pages->calls.clear();
  EXPECT_TRUE(base::runUntilDone(f.model.restTab(b->id, RestWhen::always)));
  // There is no "restState 2" entry: a page still waking has no finished state to capture, so the
  // one the tab already held is kept.
  EXPECT_EQ(f.pages->calls, Strings{"remove 2 keepsVisit"});
  EXPECT_EQ(b->restedPage, (RestedPage{Bytes{7}, std::nullopt}));
}

TEST(RestTab, ARestOfferForATabBroughtToTheFrontMeanwhileIsRefused) {
  ModelFixture f;
  auto a = f.addLoaded("A", "https://a.example/");
  auto b = f.addLoaded("A", "https://b.example/");
  f.model.setActiveTab(a->id);
  // The hook runs in the middle of the capture. The tab was in the background when the rest began,
  // so the refusal depends on looking again after the wait.
  f.pages->duringRestState = [&](TabId id) { f.model.setActiveTab(id); };
  EXPECT_FALSE(base::runUntilDone(f.model.restTab(b->id, RestWhen::unlessActive)));
  EXPECT_EQ(b->restState.peek(), RestState::awake);
  EXPECT_TRUE(b->hasPage());
}

TEST(RestTab, ASecondRequestDuringTheCaptureIsRefused) {
  ModelFixture f;
  auto a = f.addLoaded("A", "https://a.example/");
  auto b = f.addLoaded("A", "https://b.example/");
  f.model.setActiveTab(a->id);
  // Starts as true so that the test also fails if the hook never runs.
  bool secondAllowed = true;
  f.pages->duringRestState = [&](TabId id) { secondAllowed = f.model.canRest(id); };
  EXPECT_TRUE(base::runUntilDone(f.model.restTab(b->id, RestWhen::always)));
  EXPECT_FALSE(secondAllowed);
}

TEST(WakeAllTabs, PinnedCopiesFirst) {
  ModelFixture f;
  std::vector<TabRef> copies;
  for (int i = 0; i < 2; ++i) {
    auto copy = f.model.makeTab();
    // `makeTab` gives a plain tab, so the resting state, an empty rested page and an address are
    // set by hand.
    copy->restState.set(RestState::resting);
    copy->restedPage = RestedPage{};
    PageState page;
    page.url = url("https://pinned.example/");
    copy->page.set(page);
    copies.push_back(copy);
  }
  f.model.setPinnedCopies(copies);
  for (int i = 0; i < 3; ++i) f.addResting("A", "https://r.example/");
  f.pages->calls.clear();
  // Two pinned copies and three tabs of the list make 5.
  EXPECT_EQ(f.model.wakeAllTabs(), 5);
  // The copies were made first, so tab 1 is the first of them. "withState" is missing because its
  // rested page is empty.
  EXPECT_EQ(f.pages->calls.front(), "wake 1");
}

TEST(FinishWaking, TheWakeEndsOnlyAfterLoadingThenNotLoading) {
  ModelFixture f;
  auto a = f.addResting("A", "https://a.example/");
  f.model.setActiveTab(a->id);
  f.model.wakeTab(a);
  PageState idle;
  idle.url = url("https://a.example/");
  f.model.pageChanged(idle, a->id);
  EXPECT_EQ(a->restState.peek(), RestState::waking);  // not loading before any loading report
  PageState loading = idle;
  loading.isLoading = true;
  loading.title = "";  // an empty title keeps the kept one
  f.model.pageChanged(loading, a->id);
  EXPECT_EQ(a->restState.peek(), RestState::waking);
  // The same report that was ignored above now ends the wake, because a loading report came in
  // between. Without that rule, a new page that is idle before its load begins would pass for a
  // finished one.
  f.model.pageChanged(idle, a->id);
  EXPECT_EQ(a->restState.peek(), RestState::awake);
  EXPECT_EQ(a->restedPage, std::nullopt);
}

// A tab on the error page of an address whose page never committed, or that the engine answered
// with its own blank page (a refused port), rests on the failed address with nothing kept, so that
// its wake loads it afresh; one whose failure left an earlier page of its own keeps that page.
TEST(RestTab, ATabOnTheErrorPageOfAnAddressThatNeverLoadedRestsOnThatAddress) {
  struct Case {
    std::optional<std::string> shown;
    bool committed;
    std::string restsOn;
    bool keepsWhatTheViewHeld;
  };
  const Case cases[] = {
      {std::nullopt, false, "https://down.example/", false},
      {"about:blank", true, "https://down.example/", false},
      {"https://earlier.example/", true, "https://earlier.example/", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown.value_or("no page"));
    ModelFixture f;
    // Gives the front somewhere to go. Without a second awake tab the rest would be refused.
    auto other = f.addLoaded("A", "https://other.example/");
    f.model.openAddress(url("https://down.example/"), TabChoice::newTab);
    auto tab = f.model.activeTab();
    PageState state;
    if (c.shown) state.url = url(*c.shown);
    state.hasCommittedPage = c.committed;
    f.model.pageChanged(state, tab->id);
    f.model.pageFailed(failureAt("https://down.example/"), tab->id);
    ASSERT_TRUE(base::runUntilDone(f.model.restTab(tab->id, RestWhen::always)));
    EXPECT_EQ(tab->page.peek().url, url(c.restsOn));
    EXPECT_EQ(tab->address.peek()->host, url(c.restsOn).host().value_or(""));
    EXPECT_EQ(tab->title(), url(c.restsOn).host().value_or(""));
    // Nothing kept means an empty `RestedPage`, not a missing one: the tab is still resting and
    // can be woken.
    EXPECT_EQ(tab->restedPage, c.keepsWhatTheViewHeld ? f.pages->captured : RestedPage{});

    f.pages->calls.clear();
    f.model.selectTab(tab->id);
    EXPECT_EQ(tab->restState.peek(), RestState::waking);
    if (!c.keepsWhatTheViewHeld) {
      // Tab 2 wakes without a state, so after the zoom is set its address is opened instead of a
      // state being restored.
      EXPECT_EQ(f.pages->calls, (Strings{"wake 2", "page: zoom 1.00", "page: open https://down.example/"}));
    }
    (void)other;
  }
}

TEST(FinishWaking, AFailureOfTheWokenPageEndsTheWakeEvenBeforeItWasSeenLoading) {
  ModelFixture f;
  auto a = f.addResting("A", "https://a.example/");
  f.model.setActiveTab(a->id);
  f.model.wakeTab(a);
  ASSERT_EQ(a->restState.peek(), RestState::waking);
  // No loading report has come, so the usual end of a wake can't be reached. The failure has to
  // end it, or the tab would stay waking.
  f.model.pageFailed(failureAt("https://a.example/"), a->id);
  EXPECT_EQ(a->restState.peek(), RestState::awake);
  EXPECT_EQ(a->restedPage, std::nullopt);
  ASSERT_TRUE(a->error.peek());
  EXPECT_EQ(f.model.addressText(), "https://a.example/");
}

// A kept state the page cannot go anywhere with (one of a tab whose only load failed, or one
// another engine version wrote) would leave the tab waking for good: its address loads instead.
TEST(WakeTab, AKeptStateThatRestoresNoPageLoadsTheAddressAfresh) {
  for (const bool restores : {true, false}) {
    ModelFixture f;
    f.pages->wokenPagesRestore = restores;
    auto a = f.addResting("A", "https://a.example/");
    f.model.setActiveTab(a->id);
    f.pages->calls.clear();
    f.model.wakeTab(a);
    Strings expected{"wake 1 withState", "page: zoom 1.00", "page: restoreState 1"};
    // The restore is tried first in both runs. Only when it leads nowhere does the address follow
    // as one more call.
    if (!restores) expected.push_back("page: open https://a.example/");
    EXPECT_EQ(f.pages->calls, expected) << restores;
  }
}

TEST(ContentRules, NewPagesAndFirstLoadsWaitForTheRuleLists) {
  // Rule lists whose settling the test controls: callbacks queue up until `settle` and run at once
  // after it.
  struct LateRules : ContentRules {
    bool settled = false;
    std::vector<std::function<void()>> waiting;
    bool isSettled() const override { return settled; }
    void whenSettled(std::function<void()> then) override {
      if (settled) return then();
      waiting.push_back(std::move(then));
    }
    void settle() {
      settled = true;
      // The flag is set and the queue emptied before the first callback runs, so one that asks
      // again is answered directly and doesn't change the vector being walked.
      for (auto& then : std::exchange(waiting, {})) then();
    }
  };
  ModelFixture f;
  auto rules = std::make_shared<LateRules>();
  f.model.setContentRules(rules);
  auto resting = f.addResting("A", "https://r.example/");
  f.model.openAddresses({url("https://a.example/")});
  f.model.wakeTab(resting);
  // The address already shows while its page waits, so the user sees where the tab is going.
  EXPECT_EQ(f.model.addressText(), "https://a.example/");
  EXPECT_TRUE(f.pages->calls.empty());
  EXPECT_EQ(resting->restState.peek(), RestState::waking);
  rules->settle();
  // The wake comes before the first load although it was asked for second. Neither request is lost
  // or made twice.
  EXPECT_EQ(f.pages->calls, (Strings{"wake 1 withState", "page: zoom 1.00", "page: restoreState 1", "group 2",
                                     "make shared", "host 2", "show", "page: open https://a.example/"}));
}

TEST(ContentRules, TheProgramsOwnPagesDoNotWaitForTheRuleLists) {
  struct UnsettledRules : ContentRules {
    bool isSettled() const override { return false; }
    // Drops the callback, so whatever waits for these rules never starts. A page that does open
    // can't have waited.
    void whenSettled(std::function<void()>) override {}
  };
  ModelFixture f;
  f.model.setContentRules(std::make_shared<UnsettledRules>());
  f.model.openAddresses({url("velmora://welcome"), url("https://a.example/")});
  // Only the velmora address opens. The web address opened with it leaves no entry, as its page is
  // still waiting for the rules.
  EXPECT_EQ(f.pages->calls, (Strings{"group 1", "make shared", "host 1", "show", "page: open velmora://welcome"}));
}

}  // namespace
}  // namespace velmora::browser
