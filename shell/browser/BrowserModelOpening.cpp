#include <glib.h>

#include "shell/browser/BrowserModel.hpp"
#include "shell/browser/CoreAdapters.hpp"

namespace velmora::browser {

namespace {
// The program's own pages load nothing from the web, so they have nothing to wait for.
bool isOwnPage(const Url& url) { return g_ascii_strcasecmp(url.scheme().c_str(), "velmora") == 0; }
}  // namespace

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
  if (activeTabID() == tab->id) setAddressText(url.text());
  if (!tab->navigator() && waitsForRules_ && !isOwnPage(url)) {
    // A first load waits for the rule lists, so that no page loads before its blockers exist.
    std::erase_if(rulesWaitingLoads_, [&](const auto& waiting) { return waiting.first == tab->id; });
    rulesWaitingLoads_.emplace_back(tab->id, url);
    return;
  }
  if (!tab->navigator()) makePage(tab);
  if (tab->navigator()) tab->navigator()->open(url);
}

void BrowserModel::setContentRules(std::shared_ptr<ContentRules> rules) {
  contentRules_ = rules ? std::move(rules) : std::make_shared<SettledContentRules>();
  if (contentRules_->isSettled() || waitsForRules_) return;
  waitsForRules_ = true;
  std::weak_ptr<const void> alive = lifetime_.token();
  contentRules_->whenSettled([this, alive] {
    if (!alive.expired()) afterRulesSettle();
  });
}

void BrowserModel::afterRulesSettle() {
  if (!waitsForRules_) return;
  waitsForRules_ = false;
  if (!holdsWakes) releaseHeldWakes();
  const auto waiting = std::exchange(rulesWaitingLoads_, {});
  for (const auto& [id, url] : waiting) {
    if (auto found = tab(id); found && !found->navigator()) load(url, found);
  }
}

TabRef BrowserModel::openNewTab(const Url& url, Activation activation) {
  auto created = makeTab();
  appendTab(nestID_.peek(), created);
  if (activation == Activation::activatesFirst) setActiveTab(created->id);
  load(url, created);
  return created;
}

void BrowserModel::openAddress(const Url& url, TabChoice choice) {
  if (auto active = activeTab()) {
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
  for (std::size_t i = 0; i < urls.size(); ++i) {
    openNewTab(urls[i], i == 0 ? Activation::activatesFirst : Activation::keepsActive);
  }
}

std::vector<TabRef> BrowserModel::openTabs(const std::vector<Url>& urls, Activation activation) {
  std::vector<TabRef> opened;
  for (std::size_t i = 0; i < urls.size(); ++i) {
    const bool first = i == 0 && activation == Activation::activatesFirst;
    opened.push_back(openNewTab(urls[i], first ? Activation::activatesFirst : Activation::keepsActive));
  }
  return opened;
}

TabRef BrowserModel::selectTab(TabId id) {
  TabRef chosen = tab(id);
  if (!chosen) return nullptr;
  if (const auto nest = nestOfTab(id); nest && *nest != nestID_.peek()) switchNest(*nest);
  if (activeTabID() != id) setActiveTab(id);
  if (chosen->restState.peek() == RestState::resting) wakeTab(chosen);
  return chosen;
}

std::optional<Url> BrowserModel::pageURL(TabId id) const {
  const TabRef found = tab(id);
  if (!found) return std::nullopt;
  if (found->showsHistory.get()) return std::nullopt;
  if (found->restState.get() == RestState::awake && !found->hasPage()) return std::nullopt;
  const auto text = found->addressString();
  return text ? Url::parse(*text) : std::nullopt;
}

std::vector<TabId> BrowserModel::otherTabIDs(TabId id) const {
  const TabList* holder = nullptr;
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
  if (auto active = activeTab(); active && active->showsHistory.peek()) load(url, active);
}

}  // namespace velmora::browser
