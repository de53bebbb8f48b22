#include "shell/browser/BrowserModel.hpp"
#include "shell/browser/CoreAdapters.hpp"

namespace velmora::browser {

namespace {

RestEntry restEntryOf(const TabRef& tab, bool shown) {
  RestEntry entry;
  entry.id = tab->id;
  // The stopped page counts as no page: there is nothing of it to keep.
  entry.hasPage = tab->hasLivePage();
  entry.rest = tab->restState.peek();
  entry.shown = shown;
  return entry;
}

}  // namespace

std::optional<std::optional<TabId>> BrowserModel::restOutcomeFor(TabId id) const {
  std::string nest;
  if (isPinnedCopy(id)) {
    nest = nestID_.peek();
  } else if (auto holder = nestOfTab(id)) {
    nest = *holder;
  } else {
    return std::nullopt;
  }
  const TabList* holderList = list(nest);
  std::vector<RestEntry> listEntries;
  std::optional<TabId> active;
  if (holderList) {
    const auto shownIds = shownTabIDsOfList(holderList->items(), holderList->activeTabID);
    const std::set<TabId> shown(shownIds.begin(), shownIds.end());
    for (const auto& t : holderList->tabs()) listEntries.push_back(restEntryOf(t, shown.contains(t->id)));
    if (nest == nestID_.peek()) active = holderList->activeTabID;
  }
  std::vector<RestEntry> pinnedEntries;
  for (const auto& copy : pinnedCopies_) pinnedEntries.push_back(restEntryOf(copy, true));
  return restOutcomeOfTab(id, listEntries, pinnedEntries, active);
}

bool BrowserModel::canRest(TabId id) const {
  if (capturing_.contains(id)) return false;
  if (!tab(id)) return false;
  return restOutcomeFor(id).has_value();
}

base::Task<bool> BrowserModel::restTab(TabId id, RestWhen when) {
  TabRef resting = tab(id);
  if (!pages() || !resting || !canRest(id)) co_return false;
  // A page that shows an element in full screen is in use: the memory engine leaves it be, while the
  // user's own rest takes it off the screen, which ends its full screen.
  if (when == RestWhen::unlessActive && resting->isFullScreen.peek()) co_return false;

  RestedPage taken = co_await takeRestState(resting);
  if (tab(id) != resting) co_return false;
  const auto outcome = restOutcomeFor(id);
  if (!outcome) co_return false;
  if (when == RestWhen::unlessActive && activeTabID() == id) co_return false;

  resting->isFullScreen.set(false);
  dropPageForRest(resting, std::move(taken));
  resting->restState.set(RestState::resting);
  changedTabs.insert(id);
  notifyChange();
  resting->find.set(std::nullopt);
  resting->error.set(std::nullopt);

  const bool onScreen = isPinnedCopy(id) || nestOfTab(id) == nestID_.peek();
  if (onScreen && *outcome != activeTabID()) setActiveTab(*outcome);
  co_return true;
}

std::optional<TabId> BrowserModel::wakeActiveTab() {
  auto active = activeTab();
  // A tab held by its page's question stays resting until the user turns to it.
  if (active && active->restState.peek() == RestState::resting && !active->heldByDialog) wakeTab(active);
  return activeTabID();
}

int BrowserModel::wakeAllTabs() {
  std::vector<TabRef> candidates = pinnedCopies_;
  const auto listed = tabs();
  candidates.insert(candidates.end(), listed.begin(), listed.end());
  int woken = 0;
  for (const auto& each : candidates) {
    if (each->restState.peek() != RestState::resting) continue;
    wakeTab(each);
    if (each->restState.peek() == RestState::waking) ++woken;
  }
  return woken;
}

void BrowserModel::finishWaking(const TabRef& tab) {
  wakingLoads_.erase(tab->id);
  tab->restedPage.reset();
  tab->restState.set(RestState::awake);
  changedTabs.insert(tab->id);
  notifyChange();
}

}  // namespace velmora::browser
