#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "shell/base/Task.hpp"
#include "shell/browser/tests/ModelTestSupport.hpp"

// Handed-over tabs that wait for their turn to start: every way a starting page stops starting
// gives its turn on, a waiting tab that comes to the front starts there, and the tab's commands
// take a waiting tab by its address.
namespace velmora::browser {
namespace {

using namespace testing;

// A window with handed-over tabs in Nest "A": the first in front, the next `kStartingPages`
// starting behind it, and two waiting.
struct QueueFixture {
  ModelFixture f;
  std::vector<Url> urls;
  std::vector<TabRef> opened;

  QueueFixture() {
    for (std::size_t i = 0; i < BrowserModel::kStartingPages + 3; ++i)
      urls.push_back(url("https://" + std::to_string(i) + ".example/"));
    opened = f.model.openTabs(urls, Activation::activatesFirst);
  }
  const TabRef& starting() const { return opened[1]; }
  const TabRef& firstWaiting() const { return opened[BrowserModel::kStartingPages + 1]; }
  const TabRef& lastWaiting() const { return opened.back(); }
  long opens(const TabRef& tab) const {
    const auto found = std::find(opened.begin(), opened.end(), tab);
    const std::string call = "page: open " + urls[static_cast<std::size_t>(found - opened.begin())].text();
    return std::count(f.pages->calls.begin(), f.pages->calls.end(), call);
  }
  // The page reports its state as its observer would.
  void report(const TabRef& tab, bool loading) {
    PageState state = tab->page.peek();
    state.isLoading = loading;
    f.model.pageChanged(state, tab->id);
  }
};

TEST(StartQueue, EveryWayAStartingPageStopsStartingGivesItsTurnOn) {
  struct Case {
    const char* way;
    std::function<void(QueueFixture&)> end;
  };
  const Case cases[] = {
      {"its page commits", [](QueueFixture& q) { q.f.model.pageCommitted(q.starting()->id); }},
      {"its load fails",
       [](QueueFixture& q) { q.f.model.pageFailed(failureAt("https://1.example/"), q.starting()->id); }},
      {"its web process ends", [](QueueFixture& q) { q.f.model.pageStopped(q.starting()->id); }},
      {"it closes", [](QueueFixture& q) { q.f.model.closeTab(q.starting()->id, WakeNext::no); }},
      // The user's Stop, and a link the engine handed to another program, end the load without a
      // commit or a failure: the page just no longer loads.
      {"its load stops without a page", [](QueueFixture& q) { q.report(q.starting(), false); }},
      // Its site asks the user to sign in: the load now waits for the user, not for its start.
      {"it waits for the user to sign in", [](QueueFixture& q) { q.f.model.pageWaitsForUser(q.starting()->id); }},
      {"it is rested by hand",
       [](QueueFixture& q) { EXPECT_TRUE(base::runUntilDone(q.f.model.restTab(q.starting()->id, RestWhen::always))); }},
      {"the memory offer rests it",
       [](QueueFixture& q) {
         EXPECT_TRUE(base::runUntilDone(q.f.model.restTab(q.starting()->id, RestWhen::unlessActive)));
       }},
  };
  for (const Case& c : cases) {
    QueueFixture q;
    ASSERT_TRUE(q.starting()->hasPage()) << c.way;
    ASSERT_FALSE(q.firstWaiting()->hasPage()) << c.way;
    // The page's first state, before its load was asked for, says it does not load: no end yet.
    q.report(q.starting(), false);
    q.report(q.starting(), true);
    EXPECT_FALSE(q.firstWaiting()->hasPage()) << c.way;
    c.end(q);
    EXPECT_TRUE(q.firstWaiting()->hasPage()) << c.way;
    EXPECT_EQ(q.opens(q.firstWaiting()), 1) << c.way;
    EXPECT_FALSE(q.lastWaiting()->hasPage()) << c.way;
    EXPECT_EQ(q.f.model.waitingStarts(), Ids{q.lastWaiting()->id}) << c.way;
  }
}

TEST(StartQueue, AWaitingTabThatComesToTheFrontStarts) {
  struct Case {
    const char* way;
    std::function<void(QueueFixture&, const TabRef&)> bringToFront;
  };
  const Case cases[] = {
      {"a Nest switch",
       [](QueueFixture& q, const TabRef& waiting) {
         q.f.model.switchNest("B");
         q.f.model.setActiveTabInNest("A", waiting->id);
         EXPECT_FALSE(waiting->hasPage()) << "not in front yet";
         q.f.model.showNest("A");
       }},
      {"a click on its Nest's active tab",
       [](QueueFixture& q, const TabRef& waiting) {
         q.f.model.switchNest("B");
         q.f.model.setActiveTabInNest("A", waiting->id);
         q.f.model.selectTab(waiting->id);
       }},
      {"a move into a Nest with no active tab",
       [](QueueFixture& q, const TabRef& waiting) {
         q.f.model.switchNest("B");
         EXPECT_EQ(base::runUntilDone(q.f.model.moveTabToNest(waiting->id, "B")), std::optional<bool>(false));
         EXPECT_EQ(q.f.model.activeTabID(), waiting->id);
       }},
      {"a close in a Nest not shown",
       [](QueueFixture& q, const TabRef& waiting) {
         const TabRef& before = q.opened[q.opened.size() - 2];
         q.f.model.setActiveTab(before->id);
         q.f.model.switchNest("B");
         q.f.model.closeTab(before->id, WakeNext::yes);
         ASSERT_EQ(q.f.model.list("A")->activeTabID, std::optional<TabId>(waiting->id));
         q.f.model.showNest("A");
       }},
  };
  for (const Case& c : cases) {
    QueueFixture q;
    const TabRef waiting = q.lastWaiting();
    ASSERT_FALSE(waiting->hasPage()) << c.way;
    c.bringToFront(q, waiting);
    EXPECT_EQ(q.f.model.activeTabID(), waiting->id) << c.way;
    EXPECT_TRUE(waiting->hasPage()) << c.way;
    EXPECT_EQ(q.opens(waiting), 1) << c.way;
    const auto still = q.f.model.waitingStarts();
    EXPECT_EQ(std::count(still.begin(), still.end(), waiting->id), 0) << c.way;
  }
}

TEST(StartQueue, TheTabsCommandsTakeAWaitingTabByItsAddress) {
  QueueFixture q;
  const TabRef waiting = q.lastWaiting();
  ASSERT_FALSE(waiting->hasPage());
  EXPECT_EQ(q.f.model.pageURL(waiting->id), std::optional<Url>(q.urls.back()));
  EXPECT_TRUE(q.f.model.canPin(waiting->id));
  const TabRef copy = q.f.model.duplicateTab(waiting->id);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(q.f.model.activeTabID(), copy->id);
  EXPECT_TRUE(copy->hasPage());
  EXPECT_EQ(q.opens(waiting), 1) << "the copy loads the address";
  EXPECT_FALSE(waiting->hasPage()) << "the waiting tab keeps its turn";

  // In front, a tab still without a page (one the window could not host) starts on Reload.
  q.f.pages->calls.clear();
  const TabRef other = q.firstWaiting();
  std::weak_ptr<FakePages> gone;
  q.f.model.setPages(gone);
  q.f.model.setActiveTab(other->id);
  EXPECT_FALSE(other->hasPage());
  q.f.model.setPages(q.f.pages);
  EXPECT_TRUE(q.f.model.canReload());
  q.f.model.reload();
  EXPECT_TRUE(other->hasPage());
}

}  // namespace
}  // namespace velmora::browser
