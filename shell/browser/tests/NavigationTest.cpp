/*
 * Checks how the model reacts to what a page reports and to the user's back, reload and zoom
 * commands. The tests play the page's part by calling pageChanged, pageFailed, pageStopped and
 * pageCommitted themselves, then compare the tab's state with the calls the fake pages recorded.
 * The recorded calls are cleared right before the action of interest, so an expected list holds
 * that action alone. The numbers in those calls are tab ids, which start at 1 in each new fixture.
 */
#include <gtest/gtest.h>

#include "shell/browser/tests/ModelTestSupport.hpp"
#include "shell/interface/CoreOperations.hpp"

namespace velmora::browser {
namespace {

using namespace testing;

// With no committed page there is nothing to return to, so canGoBack is false; goBack still acts
// and empties the tab. It answers true here, and false in the next test, where a page is left to
// show.
TEST(GoBack, FailedFirstLoadLeavesTheTabBlank) {
  ModelFixture f;
  f.model.openAddress(url("https://nowhere.example/"), TabChoice::current);
  // The fixture starts without tabs, so opening the address has made this one.
  auto tab = f.model.activeTab();
  f.model.pageFailed(failureAt("https://nowhere.example/"), tab->id);
  EXPECT_EQ(f.model.addressText(), "https://nowhere.example/");
  EXPECT_TRUE(f.model.canGoBack() == false);
  EXPECT_TRUE(f.model.goBack());
  EXPECT_FALSE(tab->hasPage());
  EXPECT_EQ(tab->error.peek(), std::nullopt);
  // The whole state is compared, so a leftover title or address would fail too.
  EXPECT_EQ(tab->page.peek(), PageState{});
  EXPECT_EQ(f.model.addressText(), "");
  EXPECT_TRUE(f.model.showsEmptyPage());
}

TEST(GoBack, FailedLinkFromALoadedPageShowsThatPageAgain) {
  ModelFixture f;
  auto tab = f.addLoaded("A", "https://loaded.example/");
  f.model.setActiveTab(tab->id);
  PageState state = tab->page.peek();
  // The page claims a history of its own, which makes the empty call list below telling: going
  // back takes away the error first and leaves that history alone.
  state.canGoBack = true;
  tab->page.set(state);
  f.model.pageFailed(failureAt("https://broken.example/"), tab->id);
  EXPECT_TRUE(tab->error.peek()->namesHost);
  EXPECT_TRUE(f.model.canGoBack());
  f.pages->calls.clear();
  EXPECT_FALSE(f.model.goBack());
  EXPECT_EQ(tab->error.peek(), std::nullopt);
  EXPECT_TRUE(f.pages->calls.empty());  // no navigation: the committed page shows again
  EXPECT_EQ(f.model.addressText(), "https://loaded.example/");
}

TEST(GoBack, WithoutAnErrorThePageGoesBack) {
  ModelFixture f;
  auto tab = f.addLoaded("A", "https://a.example/");
  f.model.setActiveTab(tab->id);
  f.pages->calls.clear();
  f.model.goBack();
  f.model.goForward();
  // Each navigation is preceded by a resume of the tab, and the page is told only after that.
  EXPECT_EQ(f.pages->calls, (Strings{"resume 1", "page: back", "resume 1", "page: forward"}));
}

// Two ways to try again: an error that knows its address opens that address, while a page whose
// process ended is reloaded.
TEST(Reload, AnErrorWithAnAddressLoadsItAgainTheStoppedPageReloads) {
  ModelFixture f;
  auto tab = f.addLoaded("A", "https://a.example/");
  f.model.setActiveTab(tab->id);
  f.model.pageFailed(failureAt("https://b.example/"), tab->id);
  // The page itself now has no address, so both canReload and the address opened below must come
  // from the error.
  PageState noAddress;
  tab->page.set(noAddress);
  EXPECT_TRUE(f.model.canReload());
  f.pages->calls.clear();
  f.model.reload();
  EXPECT_EQ(f.pages->calls, (Strings{"resume 1", "page: open https://b.example/"}));
  f.model.pageStopped(tab->id);
  f.pages->calls.clear();
  f.model.reload();
  // Unlike the reload above, this one goes to the page without a resume before it.
  EXPECT_EQ(f.pages->calls, Strings{"page: reload"});
}

// A failed load that sent a form is tried again by reloading the page, which asks before the form
// goes again: loading its address would send a plain request without the form's data.
TEST(Reload, AFailedFormIsTriedAgainByReloadingThePageNeverByLoadingItsAddress) {
  ModelFixture f;
  auto tab = f.addLoaded("Posted", "https://a.example/posted");
  f.model.setActiveTab(tab->id);
  PageFailure failure = failureAt("https://a.example/posted");
  // Page and failure share one address, so this field alone decides between reloading and opening.
  failure.tryAgain = TryAgainBy::reloadingThePage;
  f.model.pageFailed(failure, tab->id);
  EXPECT_TRUE(f.model.canReload());
  f.pages->calls.clear();
  f.model.reload();
  EXPECT_EQ(f.pages->calls, (Strings{"resume 1", "page: reload"}));
}

// One row: a page is loaded, a failure may follow, and the model is asked with the given setting.
struct BlockersCase {
  const char* name;
  const char* page;
  const char* failed;  // "" for none
  ContentBlocking blocking;
  bool expected;
};

// An error's address counts before that of the page beneath it: the failed file gives false
// although a web page was loaded, whereas a file that did load gives true. With blocking off there
// is nothing to reload without, so the answer is false.
TEST(ReloadWithoutContentBlockers, Table) {
  const BlockersCase cases[] = {
      {"web page", "https://a.example/", "", ContentBlocking::on, true},
      {"blocking off", "https://a.example/", "", ContentBlocking::off, false},
      {"loaded file page", "file:///tmp/a.html", "", ContentBlocking::on, true},
      {"error page of a file", "https://a.example/", "file:///tmp/gone.html", ContentBlocking::on, false},
      {"error page of a web address", "https://a.example/", "https://b.example/", ContentBlocking::on, true},
      {"internal page", "velmora://welcome", "", ContentBlocking::on, false},
  };
  for (const auto& c : cases) {
    // A new model for each row, so that no error or active tab carries over.
    ModelFixture f;
    auto tab = f.addLoaded("A", c.page);
    f.model.setActiveTab(tab->id);
    // Looks at the first character, so an empty string means no failure; the field must not be
    // null.
    if (*c.failed) f.model.pageFailed(failureAt(c.failed), tab->id);
    EXPECT_EQ(f.model.canReloadWithoutContentBlockers(c.blocking), c.expected) << c.name;
  }
}

// Each report builds on the one before and alters little, which ties each expectation to one
// difference: an equal state, then the progress, then a provisional address, then its commit.
TEST(PageChanged, MarksTheTabOnlyForANewCommittedAddress) {
  ModelFixture f;
  auto tab = f.addLoaded("A", "https://a.example/");
  f.model.setActiveTab(tab->id);
  // Setting up the tab may have marked it already, so the marks are emptied before the first
  // report.
  f.model.changedTabs.clear();
  const int before = f.changes;
  f.model.pageChanged(tab->page.peek(), tab->id);
  EXPECT_EQ(f.changes, before);
  PageState progress = tab->page.peek();
  progress.progress = 0.5;
  f.model.pageChanged(progress, tab->id);
  EXPECT_EQ(tab->page.peek().progress, 0.5);
  // The progress is stored, yet the session doesn't hear of it.
  EXPECT_EQ(f.changes, before);
  PageState provisional = progress;
  provisional.url = url("https://b.example/");
  provisional.isProvisional = true;
  f.model.pageChanged(provisional, tab->id);
  EXPECT_TRUE(f.model.changedTabs.empty());
  PageState committed = provisional;
  // The address is the same as in the last report; only the end of the provisional phase brings
  // the mark.
  committed.isProvisional = false;
  f.model.pageChanged(committed, tab->id);
  EXPECT_TRUE(f.model.changedTabs.contains(tab->id));
  EXPECT_EQ(tab->address.peek()->host, "b.example");
  EXPECT_EQ(f.model.addressText(), "https://b.example/");
}

TEST(PageChanged, ATitleOrAnAddressWithinThePageIsAPageDetailAndANewDocumentIsNot) {
  ModelFixture f;
  auto tab = f.addLoaded("A", "https://a.example/");
  const int changes = f.changes;
  PageState titled = tab->page.peek();
  titled.title = "Inbox (3)";
  f.model.pageChanged(titled, tab->id);
  PageState fragment = titled;
  fragment.url = url("https://a.example/#later");
  f.model.pageChanged(fragment, tab->id);
  // One change for the title and one for the fragment. pageDetails is compared with a plain 2 and
  // not with a starting value, so the set-up must not count any.
  EXPECT_EQ(f.changes, changes + 2);
  EXPECT_EQ(f.pageDetails, 2);

  PageState provisional = fragment;
  provisional.url = url("https://b.example/");
  provisional.isProvisional = true;
  f.model.pageChanged(provisional, tab->id);
  PageState committed = provisional;
  committed.isProvisional = false;
  f.model.pageChanged(committed, tab->id);
  f.model.pageCommitted(tab->id);
  // The new document adds two changes over its three calls, and neither is a page detail, so that
  // count stays at 2.
  EXPECT_EQ(f.changes, changes + 4);
  EXPECT_EQ(f.pageDetails, 2);
}

TEST(PageChanged, TheStoppedPageKeepsAddressTitleAndSecurity) {
  ModelFixture f;
  auto tab = f.addLoaded("A", "https://a.example/");
  PageState state = tab->page.peek();
  state.title = "A";
  state.hasOnlySecureContent = true;
  tab->page.set(state);
  f.model.pageStopped(tab->id);
  // An empty state arrives after the process has ended; it must not wipe what the tab still shows.
  f.model.pageChanged(PageState{}, tab->id);
  EXPECT_EQ(tab->page.peek().url, url("https://a.example/"));
  EXPECT_EQ(tab->page.peek().title, "A");
  EXPECT_TRUE(tab->page.peek().hasOnlySecureContent);
}

TEST(PageFailed, WithoutAddressNoDisplayAndNoHost) {
  ModelFixture f;
  auto tab = f.addLoaded("A", "https://a.example/");
  PageFailure failure = failureAt("https://b.example/");
  // The error page was made from an address, but the failure no longer carries one; the display
  // and the named host depend on the latter.
  failure.url.reset();
  f.model.pageFailed(failure, tab->id);
  EXPECT_EQ(tab->error.peek()->display, std::nullopt);
  EXPECT_FALSE(tab->error.peek()->namesHost);
  // A failed address never shows a security marker.
  f.model.pageFailed(failureAt("https://b.example/"), tab->id);
  EXPECT_EQ(tab->error.peek()->display->marker, std::nullopt);
}

TEST(PageCommitted, DropsTheErrorAndResetsFind) {
  ModelFixture f;
  auto tab = f.addLoaded("A", "https://a.example/");
  auto background = f.addLoaded("A", "https://c.example/");
  f.model.setActiveTab(tab->id);
  f.model.pageFailed(failureAt("https://b.example/"), tab->id);
  tab->find.set(FindState{"w", true, std::string("1 of 2")});
  f.model.pageCommitted(tab->id);
  EXPECT_EQ(tab->error.peek(), std::nullopt);
  // The searched text is all that survives a commit; the flag and the "1 of 2" result belonged to
  // the old document.
  EXPECT_EQ(tab->find.peek(), (FindState{"w", false, std::nullopt}));
  EXPECT_EQ(f.model.addressText(), "https://a.example/");
  // The first commit of this tab: addLoaded writes the page state directly and doesn't go through
  // pageCommitted.
  EXPECT_EQ(f.model.requests().pageSerial(tab->id), 1);
  // A background tab's commit leaves the address text alone.
  f.model.pageFailed(failureAt("https://d.example/"), background->id);
  f.model.setAddressText("typed");
  f.model.pageCommitted(background->id);
  EXPECT_EQ(f.model.addressText(), "typed");
  // An unknown id only raises its serial.
  f.model.pageCommitted(999);
  EXPECT_EQ(f.model.requests().pageSerial(999), 1);
}

// Of the three tabs only the loaded one takes its figures; the resting and the stopped one are
// offered some and stay empty.
TEST(MemoryFigures, OnlyRealChangesAndNothingForRestingOrStopped) {
  ModelFixture f;
  auto a = f.addLoaded("A", "https://a.example/");
  auto b = f.addResting("A", "https://b.example/");
  auto c = f.addLoaded("A", "https://c.example/");
  f.model.pageStopped(c->id);
  f.model.applyMemoryFigures({{a->id, "10 MB"}, {b->id, "5 MB"}, {c->id, "1 MB"}},
                             {{a->id, 10}, {b->id, 5}, {c->id, 1}});
  EXPECT_EQ(a->memoryFigure.peek(), "10 MB");
  EXPECT_EQ(b->memoryFigure.peek(), std::nullopt);
  EXPECT_EQ(c->memoryBytes.peek(), std::nullopt);
  // The figures are a complete set each time, so a tab missing from them loses its old ones.
  f.model.applyMemoryFigures({}, {});
  EXPECT_EQ(a->memoryFigure.peek(), std::nullopt);
  EXPECT_EQ(a->memoryBytes.peek(), std::nullopt);
}

// WebKitGTK has no pinch magnification: a page never reads as magnified, so "Actual size" only
// ever acts on the page zoom.
TEST(Zoom, TheLadderAndItsEnds) {
  ModelFixture f;
  auto tab = f.addLoaded("A", "file:///tmp/a.html");  // no site: this tab only
  f.model.setActiveTab(tab->id);
  f.model.pageCommitted(tab->id);
  tab->zoom = 1.1;
  // Zooming moves to the next step in the given direction even from a value between steps: 1.15 is
  // followed by 1.25, so 1.2 is no step, and going out from it lands on 1.15. The ends are 0.5 and
  // 3.
  EXPECT_EQ(f.model.zoom(ZoomDirection::in), 1.15);
  EXPECT_EQ(f.model.zoom(ZoomDirection::in), 1.25);
  tab->zoom = 1.2;
  EXPECT_EQ(f.model.zoom(ZoomDirection::out), 1.15);
  tab->zoom = 3;
  EXPECT_FALSE(f.model.canZoom(ZoomDirection::in));
  tab->zoom = 0.5;
  EXPECT_FALSE(f.model.canZoom(ZoomDirection::out));
  tab->zoom = 1;
  // Actual size is offered only while the level differs from 1.
  EXPECT_FALSE(f.model.canZoom(ZoomDirection::actual));
  tab->zoom = 1.5;
  EXPECT_EQ(f.model.zoom(ZoomDirection::actual), 1.0);
  // The level must reach the hosted page and not just the tab's own field.
  EXPECT_EQ(f.pages->hosted[tab->id]->zoom, 1.0);
}

// Goes through the refusals in turn: a tab without a page, an internal page, and an error covering
// a web page. The web page between the last two is accepted, which shows that the error alone
// causes the final refusal.
TEST(Zoom, RefusedWhereNoWebPageShows) {
  ModelFixture f;
  auto tab = f.add("A");
  f.model.setActiveTab(tab->id);
  EXPECT_FALSE(f.model.canZoom(ZoomDirection::in));  // before any commit
  f.model.load(url("velmora://welcome"), tab);
  PageState state;
  state.url = url("velmora://welcome");
  state.hasCommittedPage = true;
  tab->page.set(state);
  EXPECT_FALSE(f.model.canZoom(ZoomDirection::in));
  state.url = url("https://a.example/");
  tab->page.set(state);
  EXPECT_TRUE(f.model.canZoom(ZoomDirection::in));
  f.model.pageFailed(failureAt("https://a.example/"), tab->id);
  EXPECT_FALSE(f.model.canZoom(ZoomDirection::in));
  EXPECT_EQ(f.model.zoom(ZoomDirection::in), std::nullopt);
}

TEST(Zoom, ASitesLevelReachesEveryTabOfThatSite) {
  struct MemoryZoomStore : ZoomStoring {
    std::vector<std::string> writes;
    base::Task<std::optional<SiteZooms>> siteZooms() override { co_return SiteZooms{}; }
    void setSiteZoom(std::string site, double level, StorageDate) override {
      // to_string writes six decimals, so 1.15 becomes "1.150000" and its first four characters
      // "1.15".
      writes.push_back(site + " " + std::to_string(level).substr(0, 4));
    }
    void removeSiteZoom(std::string site) override { writes.push_back("remove " + site); }
  };
  // Store and siteZoom are declared before the fixture and so destroyed after it; the model holds
  // a plain pointer to siteZoom.
  MemoryZoomStore store;
  SiteZoom siteZoom(&store);
  ModelFixture f;
  f.model.siteZoom = &siteZoom;
  auto one = f.addLoaded("A", "https://a.example/one");
  // Placed in another Nest on purpose: the level follows the site, not the Nest or the active tab.
  auto two = f.addLoaded("B", "https://a.example/two");
  auto other = f.addLoaded("A", "https://b.example/");
  for (const auto& t : {one, two, other}) f.model.pageCommitted(t->id);
  f.model.setActiveTab(one->id);
  EXPECT_EQ(f.model.zoom(ZoomDirection::in), 1.15);
  EXPECT_EQ(two->zoom, 1.15);
  EXPECT_EQ(f.pages->hosted[two->id]->zoom, 1.15);
  EXPECT_EQ(other->zoom, 1.0);
  EXPECT_EQ(f.model.zoom(ZoomDirection::actual), 1.0);
  EXPECT_EQ(two->zoom, 1.0);
  // Going back to actual size removes the site's entry instead of writing a level of 1.
  EXPECT_EQ(store.writes, (Strings{"https://a.example 1.15", "remove https://a.example"}));
  // A tab waking into that site takes its level.
  siteZoom.setLevel("https://b.example", 1.5, f.model.now());
  f.model.applySiteZooms();
  EXPECT_EQ(other->zoom, 1.5);
}

struct SiteCase {
  const char* address;
  std::optional<std::string> expected;
};

// The key is scheme and host, plus the port where one is given as in 8080; the path is dropped.
// The file and about addresses have no key, which is why the zoom test above uses a file to stay
// within one tab.
TEST(SiteKeys, Table) {
  const SiteCase cases[] = {
      {"https://a.example/x", "https://a.example"},
      {"http://a.example:8080/", "http://a.example:8080"},
      {"about:blank", std::nullopt},
      {"file:///tmp/x", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(BrowserModel::siteKey(url(c.address)), c.expected) << c.address;
  EXPECT_EQ(BrowserModel::siteKey(std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace velmora::browser
