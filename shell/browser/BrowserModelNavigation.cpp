/*
 * Steers the active tab's page and takes in what pages report about themselves. Back, forward,
 * reload and zoom act on the active tab, where an error on show can change what they do. Reports
 * come in by tab id: pageChanged hands state to takePageState and then records the visit, while
 * commits, failures and stops end a starting page's turn and set or clear the tab's error. The
 * address text follows only when the tab is the active one. Zoom is kept by site where there is a
 * store for it, and otherwise on the tab.
 */
#include <glib.h>

#include <cmath>

#include "shell/browser/BrowserModel.hpp"
#include "shell/interface/CoreOperations.hpp"

namespace velmora::browser {

namespace {

// Letter case is ignored, so HTTP matches http, and the comparison does not depend on the user's
// locale.
bool schemeIs(const Url& url, const char* scheme) { return g_ascii_strcasecmp(url.scheme().c_str(), scheme) == 0; }

// Tells a failed load from a stopped page: pageFailed stores the failed address when it has one,
// while pageStopped sets an error without any.
bool showsErrorWithAddress(const Tab& tab) {
  const auto& err = tab.error.peek();
  return err && err->url;
}

bool showsStoppedPage(const Tab& tab) {
  const auto& err = tab.error.peek();
  return err && err->page.kind == ErrorPage::Kind::stopped;
}

}  // namespace

// The answer is true only if the tab was blanked. An error with an address over a committed page
// is merely dismissed, which shows that page again without a step in its history. If nothing was
// committed and there is no history, the tab is blanked. In the other cases the page goes back.
bool BrowserModel::goBack() {
  auto active = activeTab();
  if (!active) return false;
  const PageState& state = active->page.peek();
  if (showsErrorWithAddress(*active) && (!state.canGoBack || state.hasCommittedPage)) {
    if (state.hasCommittedPage) {
      // A load still running is stopped first, so that it does not go on behind the page that is
      // shown again.
      if (state.isLoading && active->navigator()) active->navigator()->stop();
      active->error.set(std::nullopt);
      setAddressText(active->addressString().value_or(""));
      return false;
    }
    blankTab(active);
    return true;
  }
  if (active->hasPage()) {
    if (auto host = pages()) host->resumeContentBlockers(active->id);
  }
  if (active->navigator()) active->navigator()->back();
  return false;
}

bool BrowserModel::canGoBack() const {
  auto active = activeTab();
  if (!active) return false;
  const PageState& state = active->page.get();
  const auto& err = active->error.get();
  // An error over a committed page counts even without history, because goBack can then dismiss
  // the error.
  return state.canGoBack || (err && err->url && state.hasCommittedPage);
}

void BrowserModel::goForward() {
  auto active = activeTab();
  if (!active) return;
  if (active->hasPage()) {
    if (auto host = pages()) host->resumeContentBlockers(active->id);
  }
  if (active->navigator()) active->navigator()->forward();
}

void BrowserModel::reload() {
  auto active = activeTab();
  if (!active) return;
  // A resting tab in front (one held by its page's question) loads again by waking.
  if (active->restState.peek() == RestState::resting) {
    wakeTab(active);
    return;
  }
  if (const auto& err = active->error.peek(); err && err->url) {
    // The failure itself says how to try again. If reloading the page is not the way, or no page
    // is left, the failed address is loaded, which may differ from the address of the page behind
    // the error.
    if (err->tryAgain == TryAgainBy::reloadingThePage && active->navigator()) {
      if (auto host = pages()) host->resumeContentBlockers(active->id);
      active->navigator()->reload();
    } else {
      load(*err->url, active);
    }
    return;
  }
  if (!active->navigator()) {
    // A tab without a page stands for the address it shows (one that waited for its turn): Reload
    // loads it.
    std::erase_if(waitingStarts_, [&](const auto& waiting) { return waiting.first == active->id; });
    // The tab's waiting start has been dropped by now, so its address is not also loaded when a
    // turn comes up.
    if (const auto shown = active->page.peek().url) load(*shown, active);
    return;
  }
  active->navigator()->reload();
}

bool BrowserModel::canReload() const {
  auto active = activeTab();
  if (!active) return false;
  const auto& err = active->error.get();
  return active->page.get().url.has_value() || (err && err->url);
}

void BrowserModel::reloadWithoutContentBlockers() {
  auto active = activeTab();
  auto host = pages();
  if (!active || !active->hasPage() || !host) return;
  const auto& err = active->error.peek();
  // The failed address is passed along because the page itself may still stand at another one.
  host->reloadWithoutBlockers(active->id, err && err->url ? err->url : std::nullopt);
}

bool BrowserModel::canReloadWithoutContentBlockers(ContentBlocking blocking) const {
  auto active = activeTab();
  // With blocking off there is nothing to reload without.
  if (blocking == ContentBlocking::off || !active || !active->hasPage()) return false;
  if (const auto& err = active->error.get(); err && err->url) {
    return schemeIs(*err->url, "http") || schemeIs(*err->url, "https");
  }
  const auto& url = active->page.get().url;
  return url && !schemeIs(*url, "velmora");
}

// Empties the tab but leaves it in its list. Its requests are ended first, and the navigator is
// let go before the host removes the page.
void BrowserModel::blankTab(const TabRef& tab) {
  requests_.endPageRequests(tab);
  if (tab->navigator()) {
    tab->setNavigator(nullptr);
    if (auto host = pages()) host->removePage(tab->id, VisitRecord::forgotten);
  }
  tab->page.set(PageState{});
  tab->address.set(std::nullopt);
  tab->error.set(std::nullopt);
  tab->find.set(std::nullopt);
  tab->memoryFigure.set(std::nullopt);
  tab->memoryBytes.set(std::nullopt);
  if (activeTabID() == tab->id) setAddressText("");
  changedTabs.insert(tab->id);
  notifyChange();
}

void BrowserModel::pageChanged(PageState state, TabId id) {
  const bool settled = !state.isLoading;
  const std::optional<std::string> title = state.title;
  const TabRef changed = tab(id);
  // This has to be read before takePageState, which overwrites the stored state. It is true only
  // on the change from loading to not loading, so a second settled report does not end the start
  // again.
  const bool loadEnded = settled && changed && changed->page.peek().isLoading;
  takePageState(std::move(state), id);
  // A starting page that no longer loads, without a commit or a failure (the user stopped it, the
  // engine handed its address to another program or dropped it), no longer holds a turn.
  if (loadEnded) startEnded(id);
  // An address that changes while no load runs (a same-page navigation) settles at once.
  if (settled) recordVisit(id);
  // The title comes after the visit, so that a newly recorded address gets it too. It was copied
  // earlier because the state has been moved away.
  if (visits_) visits_->recordTitle(title, id);
}

void BrowserModel::takePageState(PageState state, TabId id) {
  TabRef changed = tab(id);
  if (!changed) return;
  const PageState previous = changed->page.peek();
  // A stopped page may report no address or title, so the tab keeps the last known ones. The
  // provisional and secure flags are held only while nothing loads; a new load brings its own.
  if (showsStoppedPage(*changed)) {
    if (!state.isLoading) {
      if (!state.url) state.url = previous.url;
      state.isProvisional = previous.isProvisional;
      state.hasOnlySecureContent = previous.hasOnlySecureContent;
    }
    if (!state.title || state.title->empty()) state.title = previous.title;
  }
  // While it wakes, the tab keeps its earlier title and address until the page reports its own.
  // The wake ends only at a settled report that follows a loading one, so a first report made
  // before the load begins does not end it.
  if (changed->restState.peek() == RestState::waking) {
    if (!state.title || state.title->empty()) state.title = previous.title;
    if (!state.url) state.url = previous.url;
    if (state.isLoading) {
      wakingLoads_.insert(id);
    } else if (wakingLoads_.contains(id)) {
      finishWaking(changed);
    }
  }
  if (state == previous) return;
  changed->page.set(state);

  // Only a committed address counts as a move. It counts either when the address differs or when
  // the same address goes from provisional to committed.
  if (state.url && !state.isProvisional && (state.url != previous.url || previous.isProvisional)) {
    changedTabs.insert(id);
    // An address that moves on a committed page stays within its document (a fragment, the
    // page's own history entries); a new document is told by its commit as well.
    const bool withinPage = previous.url && !previous.isProvisional;
    notifyChange(withinPage ? SessionChange::pageDetail : SessionChange::tabs);
  } else if (state.title != previous.title) {
    notifyChange(SessionChange::pageDetail);
  }
  // The address display is built from these three values alone, so a change of title or progress
  // does not rebuild it.
  if (state.url != previous.url || state.isProvisional != previous.isProvisional ||
      state.hasOnlySecureContent != previous.hasOnlySecureContent) {
    changed->address.set(state.url ? std::optional(AddressDisplay::of(state.url->text(), state.isProvisional,
                                                                      state.hasOnlySecureContent))
                                   : std::nullopt);
  }
  if (activeTabID() == id) {
    if (auto text = changed->addressString()) setAddressText(*text);
  }
}

// The error set here has no address, so goBack and reload do not treat it as a failed load. Find
// is closed and the memory figures are cleared, as they described the page that stopped.
void BrowserModel::pageStopped(TabId id) {
  TabRef stopped = tab(id);
  if (!stopped) return;
  startEnded(id);
  requests_.endPageRequests(stopped);
  TabError error;
  error.page = ErrorPage::stopped();
  stopped->error.set(error);
  stopped->find.set(std::nullopt);
  stopped->memoryFigure.set(std::nullopt);
  stopped->memoryBytes.set(std::nullopt);
  if (activeTabID() == id) {
    if (auto text = stopped->addressString()) setAddressText(*text);
  }
}

void BrowserModel::pageFailed(const PageFailure& failure, TabId id) {
  TabRef failed = tab(id);
  if (!failed) return;
  startEnded(id);
  TabError error;
  error.page = failure.page;
  error.url = failure.url;
  error.trust = failure.trust;
  error.tryAgain = failure.tryAgain;
  // A failed address never committed, so it is displayed as provisional and without the secure
  // mark.
  if (failure.url) error.display = AddressDisplay::of(failure.url->text(), true, false);
  // True when the failure is for another address than the tab's own: from page A, a failed link to
  // B gives true, while a failed reload of A gives false. A failure without an address gives
  // false.
  error.namesHost = failure.url && failure.url != failed->page.peek().url;
  failed->error.set(error);
  failed->find.set(std::nullopt);
  // The woken page shows its failure: the wake is over, whether or not the load was seen to begin
  // or its page committed.
  if (failed->restState.peek() == RestState::waking) finishWaking(failed);
  if (activeTabID() == id) {
    if (auto text = failed->addressString()) setAddressText(*text);
  }
}

void BrowserModel::pageWaitsForUser(TabId id) { startEnded(id); }

void BrowserModel::pageCommitted(TabId id) {
  TabRef committed = tab(id);
  if (!committed) {
    // The serial advances even for an id without a tab, so that work holding the earlier number
    // can tell that the document has changed.
    requests_.advancePageSerial(id);
    return;
  }
  // Requests made for the previous document end before the new one is announced.
  requests_.endPageRequests(committed);
  startEnded(id);
  changedTabs.insert(id);
  notifyChange();
  applySiteZoom(committed, siteKey(committed->page.peek().url));
  if (committed->error.peek()) {
    committed->error.set(std::nullopt);
    if (activeTabID() == id) {
      if (auto text = committed->addressString()) setAddressText(*text);
    }
  }
  // The words stay for the new document, but the result belonged to the old one. With found now
  // false, refreshFind does nothing until a new search has a match.
  if (const auto& find = committed->find.peek(); find && (find->found || find->label)) {
    committed->find.set(FindState{find->words, false, std::nullopt});
  }
  recordVisit(id);
  if (auto host = pages()) host->pageCommitted(id);
}

// The address is read from the tab's stored state, so that state must be up to date before this is
// called; pageChanged therefore calls takePageState first.
void BrowserModel::recordVisit(TabId id) {
  if (!visits_) return;
  const TabRef owner = tab(id);
  if (!owner) return;
  const auto& url = owner->page.peek().url;
  if (!url) return;
  visits_->recordVisit(url->text(), id, nestOfTab(id));
}

void BrowserModel::applyMemoryFigures(const std::unordered_map<TabId, std::string>& figures,
                                      const std::unordered_map<TabId, std::uint64_t>& bytes) {
  const std::vector<TabRef> all = allTabs();
  for (const auto& each : all) {
    std::optional<std::string> figure;
    std::optional<std::uint64_t> count;
    // Each tab is written on every call, so a tab that rests, has stopped or is missing from the
    // maps loses its old figures instead of keeping stale ones.
    if (each->restState.peek() != RestState::resting && !showsStoppedPage(*each)) {
      if (auto found = figures.find(each->id); found != figures.end()) figure = found->second;
      if (auto found = bytes.find(each->id); found != bytes.end()) count = found->second;
    }
    each->memoryFigure.set(std::move(figure));
    each->memoryBytes.set(count);
  }
}

bool BrowserModel::showsWebPage() const {
  auto active = activeTab();
  if (!active || !active->hasPage() || active->restState.get() != RestState::awake) return false;
  if (active->error.get() || active->showsHistory.get()) return false;
  const PageState& state = active->page.get();
  return state.hasCommittedPage && state.url && !schemeIs(*state.url, "velmora");
}

bool BrowserModel::canZoom(ZoomDirection direction) const {
  // The read is noted before any early return, so it is noted whatever the answer. The zoom level
  // is a plain field, and zoomPoint_ marks its reads and changes.
  zoomPoint_.noteRead();
  if (!showsWebPage()) return false;
  auto active = activeTab();
  const bool magnified = active->navigator() && active->navigator()->isMagnified();
  return velmora::core::canZoom(active->zoom, magnified, direction);
}

std::optional<double> BrowserModel::zoom(ZoomDirection direction) {
  if (!canZoom(direction)) return std::nullopt;
  auto active = activeTab();
  const double level = velmora::core::zoomStep(active->zoom, direction);
  // Actual size also undoes magnification, which is separate from the zoom level.
  if (direction == ZoomDirection::actual && active->navigator()) active->navigator()->resetMagnification();
  // With a site and a store, the level is saved first and then applied to all tabs of that site,
  // this one included. Otherwise it changes this tab alone.
  if (active->zoomSite && siteZoom) {
    siteZoom->setLevel(*active->zoomSite, level, now());
    applySiteZooms();
  } else {
    active->zoom = level;
    if (active->navigator()) active->navigator()->setZoom(level);
    zoomPoint_.noteChange();
  }
  return level;
}

void BrowserModel::applySiteZooms() {
  const std::vector<TabRef> all = allTabs();
  for (const auto& each : all) {
    if (!each->navigator() || !each->zoomSite) continue;
    std::optional<double> stored;
    if (siteZoom) stored = siteZoom->level(*each->zoomSite);
    // A site without a stored level, or a missing store, means 1.0, so tabs return to that once a
    // level is gone.
    const double level = stored.value_or(1.0);
    // Levels are compared with a small tolerance because they are floating point: 1.1 against
    // 1.10000001 is left alone, while 1.1 against 1.0 is applied.
    if (std::abs(level - each->zoom) > 0.0001) {
      each->zoom = level;
      each->navigator()->setZoom(level);
      zoomPoint_.noteChange();
    }
  }
}

}  // namespace velmora::browser
