/*
 * Handles tabs leaving the front, closing, changing Nest, resting in place and waking. Resting
 * captures a page's state, drops the page and leaves the tab with its `restedPage`; waking marks
 * the tab and builds a page from that, at once or after a hold. Closing and moving work out the
 * next active tab while the leaving tab is still in its list, and apply it once the tab is out.
 * The coroutines can find tabs changed or gone after a suspension. Work with the window goes
 * through `pages()`, which can be null.
 */
#include <algorithm>
#include <cmath>
#include <utility>

#include "shell/base/Log.hpp"
#include "shell/browser/BrowserModel.hpp"
#include "shell/browser/CoreAdapters.hpp"
#include "shell/browser/FailedAddress.hpp"
#include "shell/interface/CoreOperations.hpp"

namespace velmora::browser {

// A missing or unknown id is ignored, so callers may pass a tab that has already left the window.
// Once a tab has left the front it no longer returns to its opener when closed.
void BrowserModel::stampLeaving(std::optional<TabId> id) {
  if (!id) return;
  if (auto leaving = tab(*id)) {
    leaving->lastFront = counters_->nextFront();
    leaving->returnsToOpener = false;
  }
}

// The old active tab is read before the list changes, as it could not be stamped afterwards.
// Choosing the tab already in front stamps nothing but still refreshes the address text.
void BrowserModel::setActiveTab(std::optional<TabId> id) {
  const auto current = activeTabID();
  if (id != current) stampLeaving(current);
  setActiveTabInNest(nestID_.peek(), id);
  const auto active = id ? tab(*id) : nullptr;
  setAddressText(addressTextOf(active).value_or(""));
  if (id) startIfWaiting(*id);
}

void BrowserModel::switchNest(const std::string& nestID) {
  // Stamped before the Nest id changes, because afterwards the active tab is the one of the new
  // list.
  stampLeaving(activeTabID());
  nestID_.set(nestID);
  setAddressText(addressTextOf(activeTab()).value_or(""));
  notifyChange();
  if (const auto id = activeTabID()) startIfWaiting(*id);
}

void BrowserModel::showNest(const std::string& nestID) {
  if (nestID == nestID_.peek()) return;
  switchNest(nestID);
  wakeActiveTab();
}

// Needs a `restedPage`; a tab without one is left alone. With wakes held, the tab already counts
// as waking but has no page until the queue is released.
void BrowserModel::wakeTab(const TabRef& tab) {
  if (!tab || !pages() || !tab->restedPage) return;
  // The user chose to load it: the question its page was asking is theirs to meet again.
  tab->heldByDialog = false;
  tab->restState.set(RestState::waking);
  changedTabs.insert(tab->id);
  notifyChange();
  if (wakeWaits()) {
    heldWakes_.push_back(tab->id);
    return;
  }
  makeWokenPage(tab);
}

bool BrowserModel::wakeWaits() const { return holdsWakes || waitsForRules_; }

// Leaves `restedPage` set, so that `takeRestState` can hand it back if the tab rests again before
// its wake is over.
void BrowserModel::makeWokenPage(const TabRef& tab) {
  auto host = pages();
  if (!host || !tab->restedPage) return;
  const RestedPage kept = *tab->restedPage;
  tab->setNavigator(host->wakePage(tab->id, kept));
  const auto url = tab->page.peek().url;
  applySiteZoom(tab, siteKey(url));
  const auto page = tab->navigator();
  if (!page) return;
  // A kept state this engine cannot read, or one that holds no page to go to (a tab whose only
  // load failed, saved so by an earlier version), wakes the tab by loading its address afresh, as
  // a tab that kept nothing does; else nothing would ever end the wake.
  const bool restored = kept.state && page->restoreState(*kept.state);
  if (!restored && url) page->open(*url);
}

void BrowserModel::releaseHeldWakes() {
  holdsWakes = false;
  // The hold has ended, but the queue stays as it is while the rule lists are still unsettled.
  if (waitsForRules_) return;
  // Emptied before the loop, so a wake queued meanwhile goes into a fresh list and not into the
  // one being walked.
  const auto held = std::exchange(heldWakes_, {});
  for (const TabId id : held) {
    auto waiting = tab(id);
    // A queued tab may have closed, rested again or got its page since. The page check also skips
    // an id queued twice.
    if (waiting && waiting->restState.peek() == RestState::waking && !waiting->hasPage() && waiting->restedPage) {
      makeWokenPage(waiting);
    }
  }
}

void BrowserModel::applySiteZoom(const TabRef& tab, const std::optional<std::string>& site) {
  tab->zoomSite = site;
  std::optional<double> level;
  if (site && siteZoom) level = siteZoom->level(*site);
  const double was = std::exchange(tab->zoom, level.value_or(1.0));
  if (tab->navigator()) tab->navigator()->setZoom(tab->zoom);
  // Compares with a tolerance, as levels are floating point: 1.0 to 1.25 tells the observers, a
  // rounding difference does not.
  if (std::abs(was - tab->zoom) > 0.0001) zoomPoint_.noteChange();
}

struct BrowserModel::PendingActive {
  std::string nestID;
  std::optional<TabId> next;
};

// The caller's returned reference keeps the closed tab alive, without page or kept state.
TabRef BrowserModel::closeTab(TabId id, WakeNext wake) {
  TabRef closing = tab(id);
  if (!closing) return nullptr;
  const std::optional<TabId> returningTo = closing->returnsToOpener ? closing->openedBy : std::nullopt;
  std::vector<PendingActive> pending;
  const std::string current = nestID_.peek();

  // A pinned copy can be in front in several Nests at once, so each such list gets its own
  // successor. The opener counts only for the Nest on screen.
  if (isPinnedCopy(id)) {
    const auto pinned = pinnedIDs();
    for (const auto& nest : listOrder_) {
      const TabList& each = lists_.at(nest);
      if (each.activeTabID != id) continue;
      const auto shown = shownTabIDsOfList(each.items(), id);
      pending.push_back(
          {nest, velmora::core::tabAfterClose(pinned, shown, id, id, nest == current ? returningTo : std::nullopt)});
    }
    std::erase_if(pinnedCopies_, [id](const TabRef& t) { return t->id == id; });
    pinnedPoint_.noteChange();
    notifyChange();
  } else {
    const auto nest = nestOfTab(id);
    if (!nest) return nullptr;
    const TabList& holder = lists_.at(*nest);
    const auto shown = shownTabIDsOfList(holder.items(), holder.activeTabID);
    const auto next = velmora::core::tabAfterClose(pinnedIDs(), shown, holder.activeTabID, id, returningTo);
    // Closing a tab behind normally leaves the answer equal to the active tab, and then nothing is
    // pending.
    if (next != holder.activeTabID) pending.push_back({*nest, next});
    removeTab(*nest, id);
  }

  requests_.endPageRequests(closing);
  closing->restedPage.reset();
  closing->find.set(std::nullopt);
  requests_.forgetTab(id);
  wakingLoads_.erase(id);
  // Gives back the turn to start that the tab may hold, so a waiting tab can load.
  startEnded(id);

  if (closing->hasPage()) {
    closing->setNavigator(nullptr);
    if (auto host = pages()) host->removePage(id, VisitRecord::forgotten);
  }

  // On screen the change goes through `setActiveTab`, so the address text follows; other Nests
  // only have their active id replaced, and nothing there wakes.
  for (const auto& change : pending) {
    if (change.nestID == nestID_.peek()) {
      setActiveTab(change.next);
      if (wake == WakeNext::yes) wakeActiveTab();
    } else {
      setActiveTabInNest(change.nestID, change.next);
    }
  }
  return closing;
}

std::vector<TabId> BrowserModel::removeNest(const std::string& nestID, const std::string& showInstead) {
  if (nestID == nestID_.peek()) showNest(showInstead);
  std::vector<TabId> ids;
  // Ids are gathered first because each `closeTab` changes the list.
  for (const auto& each : tabsInNest(nestID)) ids.push_back(each->id);
  for (const TabId id : ids) closeTab(id, WakeNext::yes);
  if (lists_.erase(nestID) > 0) {
    listsPoint_.noteChange();
    std::erase(listOrder_, nestID);
  }
  return ids;
}

base::Task<std::optional<bool>> BrowserModel::moveTabToNest(TabId id, std::string nestID) {
  TabRef moving = tab(id);
  const auto source = nestOfTab(id);
  if (!moving || !source || *source == nestID) co_return std::nullopt;
  // Read before the move, to be compared with the target's group at the end.
  const LoginGroup before = loginGroupOfNest(*source);

  // The source list's next active tab, worked out only when the moving tab is in front there.
  std::optional<std::optional<TabId>> next;
  // The outer optional says whether the tab was in front, the inner one which tab follows; an
  // empty inner value means the list is left with no active tab.
  if (const TabList& holder = lists_.at(*source); holder.activeTabID == id) {
    const auto shown = shownTabIDsOfList(holder.items(), id);
    next = velmora::core::tabAfterClose({}, shown, id, id, std::nullopt);
  }
  moving->returnsToOpener = false;
  removeTab(*source, id);
  changeList(nestID, [&](TabList& target) {
    target.entries.push_back(Entry{moving});
    if (!target.activeTabID) target.activeTabID = id;
  });
  if (nestID == nestID_.peek() && activeTabID() == id) startIfWaiting(id);
  // Whenever the moving tab was in front, its old list gets the core's answer, also when that is
  // no tab at all: a list never names as active a tab that now lives in another Nest.
  if (next) {
    if (*source == nestID_.peek()) {
      setActiveTab(*next);
      wakeActiveTab();
    } else {
      setActiveTabInNest(*source, *next);
    }
  }
  if (loginGroupOfNest(nestID) == before) co_return false;
  const bool remade = co_await restTabInPlace(id);
  co_return remade;
}

base::Task<RestedPage> BrowserModel::takeRestState(TabRef tab) {
  // A page still waking may not have loaded its history yet, so the state it was woken from is
  // kept instead of a new capture.
  if (tab->restState.peek() == RestState::waking && tab->restedPage) co_return *tab->restedPage;
  capturing_.insert(tab->id);
  auto host = pages();
  RestedPage taken;
  if (host) taken = co_await host->restState(tab->id);
  capturing_.erase(tab->id);
  co_return taken;
}

void BrowserModel::dropPageForRest(const TabRef& tab, RestedPage kept) {
  // A tab on the error page of an address that never loaded rests on that address, to load it
  // afresh when it wakes: its web view holds no history or only a blank page, nor a picture of
  // what the user saw.
  const std::optional<Url> failed = failedAddress(*tab);
  if (failed) kept = RestedPage{};
  requests_.endPageRequests(tab);
  tab->setNavigator(nullptr);
  if (auto host = pages()) host->removePage(tab->id, VisitRecord::kept);
  wakingLoads_.erase(tab->id);
  startEnded(tab->id);
  tab->restedPage = std::move(kept);
  tab->memoryFigure.set(std::nullopt);
  tab->memoryBytes.set(std::nullopt);
  PageState state = tab->page.peek();
  state.isLoading = false;
  state.progress = 0;
  if (failed) {
    state = PageState{};
    state.url = failed;
    tab->address.set(AddressDisplay::of(failed->text(), false, false));
  }
  tab->page.set(state);
}

base::Task<bool> BrowserModel::restTabInPlace(TabId id) {
  TabRef resting = tab(id);
  if (!pages() || !resting || !resting->hasPage() || resting->restState.peek() == RestState::resting) co_return false;
  RestedPage taken = co_await takeRestState(resting);
  // Checked again because the tab may have closed, lost its page or come to rest during the
  // capture.
  if (tab(id) != resting || !resting->hasPage() || resting->restState.peek() == RestState::resting) co_return false;
  dropPageForRest(resting, std::move(taken));
  wakeTab(resting);
  co_return true;
}

base::Task<std::vector<TabId>> BrowserModel::restTabsInNest(std::string nestID) {
  std::vector<TabId> remade;
  const auto nestTabs = tabsInNest(nestID);
  for (const auto& each : nestTabs) {
    if (!each->hasPage() || each->restState.peek() == RestState::resting) continue;
    const bool rested = co_await restTabInPlace(each->id);
    if (rested) remade.push_back(each->id);
  }
  co_return remade;
}

std::optional<std::string> BrowserModel::siteKey(const std::optional<Url>& url) {
  if (!url || url->scheme().empty()) return std::nullopt;
  const auto& host = url->host();
  if (!host || host->empty()) return std::nullopt;
  // No port becomes 0. Clamping keeps the cast from wrapping: 70000 gives 65535, not 4464.
  std::int64_t port = url->port().value_or(0);
  port = std::clamp<std::int64_t>(port, 0, 65535);
  return velmora::core::siteKey(url->scheme(), *host, static_cast<std::uint16_t>(port));
}

void BrowserModel::close() {
  isClosed_ = true;
  requests_.endAll();
}

}  // namespace velmora::browser
