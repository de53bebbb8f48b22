/*
 * Turns an address into a loaded page, whether it comes from the address field, a batch, the
 * history page or a queue. The paths meet in load(), which gives a tab its navigator through
 * makePage() if it has none and then opens the address. Two queues hold loads back:
 * rulesWaitingLoads_ keeps first loads until the content rules settle, and waitingStarts_ keeps
 * background tabs of a batch until fewer than kStartingPages pages are starting.
 * afterRulesSettle() empties the first and then starts the second, and startEnded() frees a place
 * so that the next tab can begin.
 */
#include <glib.h>

#include <algorithm>

#include "shell/browser/BrowserModel.hpp"
#include "shell/browser/CoreAdapters.hpp"

namespace velmora::browser {

namespace {
// The program's own pages load nothing from the web, so they have nothing to wait for.
bool isOwnPage(const Url& url) { return g_ascii_strcasecmp(url.scheme().c_str(), "velmora") == 0; }
}  // namespace

// Leaves the tab without a navigator when there is no host, no factory or no page made, so callers
// check tab->navigator() again afterwards. The page is hosted before setNavigator() because that
// call moves it away.
void BrowserModel::makePage(const TabRef& tab) {
  auto host = pages();
  if (!host || !pageFactory_) return;
  auto page = pageFactory_->makePage(host->loginGroup(tab->id));
  if (!page) return;
  host->hostPage(page, tab->id, FormResubmission::asks, PageMadeFor::tab);
  tab->setNavigator(std::move(page));
  host->showActivePage();
}

void BrowserModel::load(const Url& url, const TabRef& tab) {
  if (!tab) return;
  if (tab->showsHistory.peek()) tab->showsHistory.set(false);
  // A resting tab, or a waking one whose page is still held back, keeps a rested page that a later
  // wake would make a second page from: a load makes it an awake tab with one page. A waking tab
  // that has its page goes on waking in it.
  if (tab->restState.peek() != RestState::awake && !tab->hasPage()) {
    tab->restedPage.reset();
    tab->restState.set(RestState::awake);
    wakingLoads_.erase(tab->id);
    std::erase(heldWakes_, tab->id);
    changedTabs.insert(tab->id);
  }
  if (tab->hasPage()) {
    if (auto host = pages()) host->resumeContentBlockers(tab->id);
  }
  // The address field shows the new address even when the load is queued just below.
  if (activeTabID() == tab->id) setAddressText(url.text());
  if (!tab->navigator() && waitsForRules_ && !isOwnPage(url)) {
    // A first load waits for the rule lists, so that no page loads before its blockers exist.
    std::erase_if(rulesWaitingLoads_, [&](const auto& waiting) { return waiting.first == tab->id; });
    // A tab has at most one entry here, its latest address: asking for a and then b before the
    // rules settle leaves just b, at the back of the queue.
    rulesWaitingLoads_.emplace_back(tab->id, url);
    return;
  }
  if (!tab->navigator()) makePage(tab);
  if (tab->navigator()) tab->navigator()->open(url);
}

// Null rules become SettledContentRules, so contentRules_ is never null after this call. If a wait
// is already under way, no second callback is registered.
void BrowserModel::setContentRules(std::shared_ptr<ContentRules> rules) {
  contentRules_ = rules ? std::move(rules) : std::make_shared<SettledContentRules>();
  if (contentRules_->isSettled() || waitsForRules_) return;
  // Set before whenSettled(), because afterRulesSettle() does nothing while this is false, which
  // matters if the callback runs at once.
  waitsForRules_ = true;
  // The callback holds a bare this, so the weak token keeps it from touching a model whose
  // lifetime has ended.
  std::weak_ptr<const void> alive = lifetime_.token();
  contentRules_->whenSettled([this, alive] {
    if (!alive.expired()) afterRulesSettle();
  });
}

void BrowserModel::afterRulesSettle() {
  if (!waitsForRules_) return;
  // Cleared before the loads below, which load() would otherwise put straight back into the queue.
  waitsForRules_ = false;
  if (!holdsWakes) releaseHeldWakes();
  const auto waiting = std::exchange(rulesWaitingLoads_, {});
  for (const auto& [id, url] : waiting) {
    // A tab may have closed or got a page by another way during the wait; its queued address is
    // then dropped.
    if (auto found = tab(id); found && !found->navigator()) load(url, found);
  }
  startWaitingPages();
}

TabRef BrowserModel::openNewTab(const Url& url, Activation activation) {
  auto created = makeTab();
  appendTab(nestID_.peek(), created);
  // Activated before the load, so that load() finds the tab in front and puts the address in the
  // address field. A tab opened in the background leaves the field alone.
  if (activation == Activation::activatesFirst) setActiveTab(created->id);
  load(url, created);
  return created;
}

void BrowserModel::openAddress(const Url& url, TabChoice choice) {
  if (auto active = activeTab()) {
    // A blank active tab is reused even when a new tab was asked for, so no empty tab is left
    // behind.
    if (choice == TabChoice::current || active->isBlank()) {
      load(url, active);
      return;
    }
  }
  openNewTab(url, Activation::activatesFirst);
}

void BrowserModel::openAddresses(const std::vector<Url>& urls) {
  if (urls.empty()) {
    openNewTab(*Url::parse("velmora://welcome"), Activation::activatesFirst);
    return;
  }
  openTabs(urls, Activation::activatesFirst);
}

std::vector<TabRef> BrowserModel::openTabs(const std::vector<Url>& urls, Activation activation) {
  std::vector<TabRef> opened;
  for (std::size_t i = 0; i < urls.size(); ++i) {
    auto created = makeTab();
    appendTab(nestID_.peek(), created);
    // The first tab must be active before loadInTurn() looks at it: the tab in front skips the
    // queue, while the others may have to wait.
    if (i == 0 && activation == Activation::activatesFirst) setActiveTab(created->id);
    loadInTurn(urls[i], created);
    opened.push_back(std::move(created));
  }
  return opened;
}

std::vector<TabId> BrowserModel::waitingStarts() const {
  std::vector<TabId> ids;
  for (const auto& [id, url] : waitingStarts_) ids.push_back(id);
  return ids;
}

// The tab in front and the program's own pages load at once, whatever the limit. Other tabs wait
// in waitingStarts_ while the rules are unsettled or the starting places are taken.
void BrowserModel::loadInTurn(const Url& url, const TabRef& tab) {
  const bool inFront = activeTabID() == tab->id;
  if (!inFront && !isOwnPage(url) && (waitsForRules_ || startingCount() >= kStartingPages)) {
    // Until its turn the tab stands for its address: the sidebar shows it and the session keeps it.
    PageState waiting;
    waiting.url = url;
    waiting.isProvisional = true;
    takePageState(std::move(waiting), tab->id);
    waitingStarts_.emplace_back(tab->id, url);
    return;
  }
  const bool fresh = !tab->navigator();
  load(url, tab);
  // Takes a place only if this call gave a background tab its first navigator. The page in front
  // doesn't count against the limit.
  if (fresh && !inFront && tab->navigator()) startingPages_.insert(tab->id);
}

// Drops tabs that have closed or lost their navigator before counting, so a page that never
// reported its end can't hold a place for good.
std::size_t BrowserModel::startingCount() {
  std::erase_if(startingPages_, [&](TabId id) {
    const TabRef starting = tab(id);
    return !starting || !starting->navigator();
  });
  return startingPages_.size();
}

// Also removes the tab's waiting entry, if it has one. The queue moves on only when the tab really
// held a place.
void BrowserModel::startEnded(TabId id) {
  const bool wasStarting = startingPages_.erase(id) > 0;
  std::erase_if(waitingStarts_, [&](const auto& waiting) { return waiting.first == id; });
  if (wasStarting) startWaitingPages();
}

void BrowserModel::startWaitingPages() {
  // The conditions are read afresh on each turn because load() can change them. With a limit of 3,
  // two pages starting and A, B and C waiting, where A has closed: A is dropped, B starts and
  // makes three, and C stays queued.
  while (!waitsForRules_ && !waitingStarts_.empty() && startingCount() < kStartingPages) {
    const auto [id, url] = waitingStarts_.front();
    // The entry goes before the load, so a nested call can't start the same tab twice. The id and
    // address were copied out first.
    waitingStarts_.erase(waitingStarts_.begin());
    const TabRef waiting = tab(id);
    if (!waiting || waiting->navigator() || waiting->restState.peek() != RestState::awake) continue;
    load(url, waiting);
    if (waiting->navigator()) startingPages_.insert(id);
  }
}

std::optional<Url> BrowserModel::waitingAddress(TabId id) const {
  const auto found = std::find_if(waitingStarts_.begin(), waitingStarts_.end(),
                                  [&](const auto& waiting) { return waiting.first == id; });
  if (found == waitingStarts_.end()) return std::nullopt;
  return found->second;
}

// Starts a waiting tab out of turn. The page isn't added to startingPages_, so it takes no place
// from the tabs still in the queue.
void BrowserModel::startIfWaiting(TabId id) {
  const auto found = std::find_if(waitingStarts_.begin(), waitingStarts_.end(),
                                  [&](const auto& waiting) { return waiting.first == id; });
  if (found == waitingStarts_.end()) return;
  // Copied because the erase below invalidates the iterator.
  const Url url = found->second;
  waitingStarts_.erase(found);
  if (const TabRef waiting = tab(id); waiting && !waiting->navigator()) load(url, waiting);
}

TabRef BrowserModel::selectTab(TabId id) {
  TabRef chosen = tab(id);
  if (!chosen) return nullptr;
  // The nest is switched first, and the switch may itself make this tab active, which is why the
  // active tab is compared again afterwards.
  if (const auto nest = nestOfTab(id); nest && *nest != nestID_.peek()) switchNest(*nest);
  if (activeTabID() != id) setActiveTab(id);
  if (chosen->restState.peek() == RestState::resting) wakeTab(chosen);
  return chosen;
}

std::optional<Url> BrowserModel::pageURL(TabId id) const {
  const TabRef found = tab(id);
  if (!found) return std::nullopt;
  if (found->showsHistory.get()) return std::nullopt;
  // An awake tab without a page has an address only if it is waiting for its turn. Resting and
  // waking tabs go on to their own address string.
  if (found->restState.get() == RestState::awake && !found->hasPage()) return waitingAddress(id);
  const auto text = found->addressString();
  return text ? Url::parse(*text) : std::nullopt;
}

std::vector<TabId> BrowserModel::otherTabIDs(TabId id) const {
  const TabList* holder = nullptr;
  // A pinned copy is compared with the list now in use rather than with a nest looked up from its
  // id.
  if (isPinnedCopy(id)) {
    holder = currentList();
  } else if (const auto nest = nestOfTab(id)) {
    holder = list(*nest);
  }
  if (!holder) return {};
  return tabsToCloseBesides(holder->items(), id);
}

TabRef BrowserModel::showHistory() {
  for (const auto& each : tabs()) {
    if (each->showsHistory.peek()) return selectTab(each->id);
  }
  TabRef shown = activeTab();
  // The active tab is reused only if it is awake and has no page; otherwise history gets a new tab
  // and the page in front stays.
  if (!shown || shown->restState.peek() != RestState::awake || shown->hasPage()) {
    shown = makeTab();
    appendTab(nestID_.peek(), shown);
    setActiveTab(shown->id);
  }
  shown->showsHistory.set(true);
  notifyChange();
  return shown;
}

void BrowserModel::openFromHistoryPage(const Url& url, TabChoice choice) {
  if (choice == TabChoice::newTab) {
    openNewTab(url, Activation::keepsActive);
    return;
  }
  // Does nothing if the active tab no longer shows history, so a late click can't replace another
  // page. The load itself ends the history view.
  if (auto active = activeTab(); active && active->showsHistory.peek()) load(url, active);
}

}  // namespace velmora::browser
