/*
 * Drives the browser model through the ways an address or a tab comes to the front, and checks
 * which tab is used, which one ends up active and which page calls follow. Each test works on a
 * fixture of its own, so tab counts and ids start afresh. Checks read the model's state for what
 * the user sees, and the ordered record in `f.pages->calls` for what the page side was asked to
 * do. That record also holds the calls made during setup, so a test that compares it whole clears
 * it just before the step it checks.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/browser/tests/ModelTestSupport.hpp"

namespace velmora::browser {
namespace {

using namespace testing;

enum class Front { blank, history, web, resting };

struct TypedCase {
  const char* name;
  Front front;
  TabChoice choice;
  bool newTabExpected;
};

TEST(OpenAddress, ReusesOnlyABlankActiveTabForANewTab) {
  const TypedCase cases[] = {
      {"blank, new tab: reused", Front::blank, TabChoice::newTab, false},
      {"history, new tab: a new tab", Front::history, TabChoice::newTab, true},
      {"history, current: loads there", Front::history, TabChoice::current, false},
      {"web page, new tab: a new tab", Front::web, TabChoice::newTab, true},
      {"web page, current: loads there", Front::web, TabChoice::current, false},
      {"resting, new tab: a new tab", Front::resting, TabChoice::newTab, true},
  };
  for (const auto& c : cases) {
    // A new fixture for each case keeps the counts exact: one tab to start with, so a reused tab
    // leaves 1 and a new one makes 2.
    ModelFixture f;
    TabRef front;
    switch (c.front) {
      case Front::blank:
        front = f.add("A");
        break;
      case Front::history:
        front = f.add("A");
        front->showsHistory.set(true);
        break;
      case Front::web:
        front = f.addLoaded("A", "https://old.example/");
        break;
      case Front::resting:
        front = f.addResting("A", "https://old.example/");
        break;
    }
    f.model.setActiveTab(front->id);
    f.model.openAddress(url("https://new.example/"), c.choice);
    const auto tabs = f.model.tabs();
    ASSERT_EQ(tabs.size(), c.newTabExpected ? 2u : 1u) << c.name;
    // The last tab is the right one in both outcomes: with one tab it is the reused front, with
    // two it is the tab just appended.
    EXPECT_EQ(f.model.activeTabID(), tabs.back()->id) << c.name;
    EXPECT_FALSE(tabs.back()->showsHistory.peek()) << c.name;
    EXPECT_EQ(f.model.addressText(), "https://new.example/") << c.name;
    EXPECT_EQ(f.pages->calls.back(), "page: open https://new.example/") << c.name;
  }
}

// No tab is added first, so `TabChoice::current` has no tab to load into. The model makes the list
// and a tab in it rather than dropping the address.
TEST(OpenAddress, AnEmptyOrMissingListGetsANewActiveTab) {
  ModelFixture f;
  f.model.openAddress(url("https://a.example/"), TabChoice::current);
  ASSERT_EQ(f.model.tabs().size(), 1u);
  EXPECT_EQ(f.model.activeTabID(), f.model.tabs()[0]->id);
  EXPECT_EQ(f.model.listOrder(), Strings{"A"});
}

TEST(Load, ARestingTabGetsOnePageAndForgetsItsRestedPage) {
  ModelFixture f;
  auto a = f.addResting("A", "https://a.example/");
  // With wakes held, `wakeTab` only queues the tab, which puts it in the state the test needs:
  // waking, but without a page when the load arrives.
  f.model.holdsWakes = true;
  f.model.wakeTab(a);  // queued: waking without page
  f.pages->calls.clear();
  f.model.load(url("https://b.example/"), a);
  EXPECT_EQ(a->restState.peek(), RestState::awake);
  EXPECT_EQ(a->restedPage, std::nullopt);
  // The load has to take the tab out of the queue. If it stayed there, the release below would
  // wake a tab that already has its page.
  EXPECT_TRUE(f.model.heldWakes().empty());
  f.model.releaseHeldWakes();
  // One "host 1" and no "wake" entry show that the tab got a plain new page and that the release
  // added nothing.
  EXPECT_EQ(f.pages->calls, (Strings{"group 1", "make shared", "host 1", "show", "page: open https://b.example/"}));
}

TEST(Load, AWindowThatIsGoneLoadsNothingButTheAddressFollows) {
  ModelFixture f;
  auto a = f.add("A");
  f.model.setActiveTab(a->id);
  // The model lets go of the factory before the fixture does. From here on `f.pages` is empty, so
  // only the model's own state can be checked.
  f.model.setPageFactory(nullptr);
  f.pages.reset();
  f.model.load(url("https://a.example/"), a);
  EXPECT_FALSE(a->hasPage());
  EXPECT_EQ(f.model.addressText(), "https://a.example/");
}

TEST(Load, ATabWithAPageResumesItsBlockersAndKeepsItsPage) {
  ModelFixture f;
  auto a = f.addLoaded("A", "https://a.example/");
  const auto page = a->navigator();
  f.pages->calls.clear();
  f.model.load(url("https://b.example/"), a);
  EXPECT_EQ(a->navigator(), page);
  // The blockers resume before the address opens, and the missing "host" entry confirms that no
  // second page was made.
  EXPECT_EQ(f.pages->calls, (Strings{"resume 1", "page: open https://b.example/"}));
}

TEST(OpenTabs, AppendsAndActivatesTheFirstWhenAsked) {
  ModelFixture f;
  auto a = f.add("A");
  f.model.setActiveTab(a->id);
  auto opened = f.model.openTabs({url("https://b.example/"), url("https://c.example/")}, Activation::keepsActive);
  EXPECT_EQ(f.model.activeTabID(), a->id);
  EXPECT_EQ(f.ids(f.model.tabs()), (Ids{a->id, opened[0]->id, opened[1]->id}));
  // `opened` now holds only the tab of this call, so index 0 below is the tab for d.example.
  opened = f.model.openTabs({url("https://d.example/")}, Activation::activatesFirst);
  EXPECT_EQ(f.model.activeTabID(), opened[0]->id);
}

// Many handed-over addresses start their pages a few at a time, the tab in front first; the
// others wait with their address shown and kept, and start as the starting pages commit, fail or
// go, or at once when brought to front.
TEST(OpenTabs, ManyAddressesStartAFewAtATimeTheFrontFirst) {
  ModelFixture f;
  std::vector<Url> urls;
  for (int i = 0; i < 12; ++i) urls.push_back(url("https://" + std::to_string(i) + ".example/"));
  const auto opened = f.model.openTabs(urls, Activation::activatesFirst);
  ASSERT_EQ(opened.size(), 12u);
  EXPECT_EQ(f.model.activeTabID(), opened[0]->id);
  // The tab in front starts outside the limit, hence the extra 1. The fixed indexes further down
  // rely on a limit of 4: tabs 0 to 4 start and tabs 5 to 11 wait.
  const std::size_t started = 1 + BrowserModel::kStartingPages;
  for (std::size_t i = 0; i < opened.size(); ++i) EXPECT_EQ(opened[i]->hasPage(), i < started) << i;
  const auto waiting = f.model.waitingStarts();
  ASSERT_EQ(waiting.size(), opened.size() - started);
  EXPECT_EQ(waiting.front(), opened[started]->id);
  // A waiting tab stands for its address, not loading.
  EXPECT_EQ(opened.back()->page.peek().url, urls.back());
  EXPECT_FALSE(opened.back()->page.peek().isLoading);
  EXPECT_EQ(opened.back()->addressString(), std::optional<std::string>(urls.back().text()));
  // Counts how often an address was opened, which catches a tab started twice as well as one never
  // started.
  const auto opens = [&](std::size_t i) {
    return std::count(f.pages->calls.begin(), f.pages->calls.end(), "page: open " + urls[i].text());
  };

  // Each way a starting page ends frees its turn for the next waiting tab, in order.
  f.model.pageCommitted(opened[1]->id);
  EXPECT_TRUE(opened[started]->hasPage());
  EXPECT_EQ(opens(started), 1);
  PageFailure failure;
  failure.page = ErrorPage::stopped();
  f.model.pageFailed(failure, opened[2]->id);
  EXPECT_TRUE(opened[started + 1]->hasPage());
  f.model.pageStopped(opened[3]->id);
  EXPECT_TRUE(opened[started + 2]->hasPage());
  // This is the fourth turn freed. Tabs 1 to 4 have each given theirs up, and tabs 5 to 8 have
  // started in that order.
  f.model.closeTab(opened[4]->id, WakeNext::no);
  EXPECT_TRUE(opened[started + 3]->hasPage());
  // The page in front never held a turn: its commit starts nothing.
  f.model.pageCommitted(opened[0]->id);
  EXPECT_FALSE(opened[started + 4]->hasPage());

  // Brought to front, a waiting tab starts at once; a closed one never starts.
  f.model.selectTab(opened[11]->id);
  EXPECT_TRUE(opened[11]->hasPage());
  EXPECT_EQ(opens(11), 1);
  // Tab 9 is next in line when it closes, so the turn that tab 5 frees on its commit has to pass
  // over it to tab 10.
  f.model.closeTab(opened[9]->id, WakeNext::no);
  f.model.pageCommitted(opened[started]->id);
  EXPECT_EQ(opens(9), 0);
  EXPECT_TRUE(opened[10]->hasPage());
  EXPECT_TRUE(f.model.waitingStarts().empty());
}

TEST(SelectTab, ShowsItsNestAndWakesIt) {
  ModelFixture f;
  auto a = f.add("A");
  f.model.setActiveTab(a->id);
  auto b = f.addResting("B", "https://b.example/");
  EXPECT_EQ(f.model.selectTab(b->id), b);
  EXPECT_EQ(f.model.nestID(), "B");
  EXPECT_EQ(f.model.activeTabID(), b->id);
  // Selecting only begins the wake. The state stays at waking until the page reports its progress.
  EXPECT_EQ(b->restState.peek(), RestState::waking);
  // An unknown id answers null.
  EXPECT_EQ(f.model.selectTab(999), nullptr);
  // A pinned copy leaves the Nest on screen as it is.
  auto copy = f.model.makeTab();
  f.model.setPinnedCopies({copy});
  f.model.selectTab(copy->id);
  EXPECT_EQ(f.model.nestID(), "B");
  EXPECT_EQ(f.model.activeTabID(), copy->id);
}

TEST(ShowHistory, SelectsTheSameHistoryTabAndOpensOneBesideAWebPage) {
  ModelFixture f;
  auto web = f.addLoaded("A", "https://a.example/");
  f.model.setActiveTab(web->id);
  auto history = f.model.showHistory();
  EXPECT_NE(history, web);
  EXPECT_EQ(f.model.tabs().back(), history);
  EXPECT_EQ(history->title(), "History");
  f.model.setActiveTab(web->id);
  // The second call finds the existing history tab by itself, even though the web page is in
  // front, so the count stays at 2.
  EXPECT_EQ(f.model.showHistory(), history);
  EXPECT_EQ(f.model.activeTabID(), history->id);
  EXPECT_EQ(f.model.tabs().size(), 2u);
  EXPECT_EQ(f.model.pageURL(history->id), std::nullopt);
}

TEST(OpenFromHistoryPage, NewTabOpensBehindTheHistoryPage) {
  ModelFixture f;
  auto history = f.model.showHistory();
  f.model.openFromHistoryPage(url("https://a.example/"), TabChoice::newTab);
  EXPECT_EQ(f.model.activeTabID(), history->id);
  EXPECT_EQ(f.model.tabs().size(), 2u);
  f.model.openFromHistoryPage(url("https://b.example/"), TabChoice::current);
  // With `TabChoice::current` the history tab itself becomes the web page, so its history flag has
  // to be cleared.
  EXPECT_FALSE(history->showsHistory.peek());
  EXPECT_EQ(f.model.addressText(), "https://b.example/");
}

TEST(OtherTabIDs, LooseTabsOfTheListBesidesTheKeptOne) {
  ModelFixture f;
  auto a = f.add("A");
  auto b = f.add("A");
  Folder folder = f.model.makeFolder();
  folder.tabs = {f.model.makeTab()};
  f.model.insertFolderAtTop("A", folder);
  auto copy = f.model.makeTab();
  f.model.setPinnedCopies({copy});
  // The tab in the folder and the pinned copy are both left out, which leaves only b.
  EXPECT_EQ(f.model.otherTabIDs(a->id), Ids{b->id});
  // A pinned copy isn't one of the list's loose tabs, so keeping it excludes neither a nor b.
  EXPECT_EQ(f.model.otherTabIDs(copy->id), (Ids{a->id, b->id}));
  EXPECT_TRUE(f.model.otherTabIDs(999).empty());
}

}  // namespace
}  // namespace velmora::browser

namespace velmora::browser {
namespace {

// Here nothing holds the wakes back, unlike in the held case above. Loading a new address into a
// resting tab must still end with a single hosted page and without the old rested state.
TEST(Load, ARestingTabWithoutHoldLoadsInOnePage) {
  testing::ModelFixture f;
  auto a = f.addResting("A", "https://a.example/");
  f.model.setActiveTab(a->id);
  f.pages->calls.clear();
  f.model.load(testing::url("https://b.example/"), a);
  EXPECT_EQ(a->restState.peek(), RestState::awake);
  EXPECT_EQ(a->restedPage, std::nullopt);
  EXPECT_EQ(f.pages->hosted.size(), 1u);
  // A later wake finds nothing to wake.
  f.model.wakeTab(a);
  EXPECT_EQ(f.pages->hosted.size(), 1u);
  EXPECT_EQ(f.pages->calls.back(), "page: open https://b.example/");
}

}  // namespace
}  // namespace velmora::browser
