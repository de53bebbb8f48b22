/*
 * Moves tabs between the nests' lists and the shared row of pinned copies, and keeps that row in
 * step with the pinned tabs it is given. A copy can be the active tab of several nests at once, so
 * before one leaves the row activeTabsAfterCopy() works out what the other nests should show, and
 * the result is applied once the copy is gone. Changes made to pinnedCopies_ here are followed by
 * pinnedPoint_.noteChange(). Where a move takes a live page away from its login group, the methods
 * report it, and restTabsInOtherLoginGroup() can then rest the tabs concerned.
 */
#include <algorithm>

#include "shell/browser/BrowserModel.hpp"
#include "shell/browser/CoreAdapters.hpp"
#include "shell/browser/SessionKey.hpp"
#include "shell/interface/CoreOperations.hpp"

namespace velmora::browser {

namespace vi = velmora_interface;

namespace {

// True when a live page belongs to a group that isn't shared. A tab that is resting or has no page
// has nothing running in the wrong group.
bool needsOtherGroup(const LoginGroup& group, const Tab& tab) {
  return !group.isShared() && tab.hasPage() && tab.restState.peek() != RestState::resting;
}

}  // namespace

// Empty means the tab can't be pinned and nothing changed. Otherwise the value says whether its
// page still runs in the login group of the nest it left.
std::optional<bool> BrowserModel::pinTab(TabId id, std::string pinnedKey, std::int64_t index) {
  if (!canPin(id)) return std::nullopt;
  TabRef pinning = tab(id);
  const auto nest = nestOfTab(id);
  // Read while the tab is still in its list, since its nest can't be looked up once it has been
  // removed.
  const LoginGroup before = loginGroupOfNest(nest.value_or(nestID_.peek()));
  // The list's active tab stays as it is, so the copy stays in front where it was.
  changeList(*nest, [&](TabList& l) { l.removeTab(id); });
  pinning->pinnedKey.set(std::move(pinnedKey));
  // An index out of range is moved to the nearest end: with 3 copies, 9 becomes 3 and appends, and
  // -1 becomes 0.
  const auto at = static_cast<std::size_t>(std::clamp<std::int64_t>(index, 0, std::ssize(pinnedCopies_)));
  pinnedCopies_.insert(pinnedCopies_.begin() + static_cast<std::ptrdiff_t>(at), pinning);
  pinnedPoint_.noteChange();
  notifyChange();
  return needsOtherGroup(before, *pinning);
}

// Call this while the copy is still in pinnedCopies_, because its replacement is chosen from its
// place among the pinned and shown tabs. The nest on screen is left out: callers move the copy
// into that nest, where it can stay active.
std::vector<std::pair<std::string, std::optional<TabId>>> BrowserModel::activeTabsAfterCopy(
    TabId copy, const std::string& nestOnScreen) const {
  std::vector<std::pair<std::string, std::optional<TabId>>> out;
  const auto pinned = pinnedIDs();
  for (const auto& nest : listOrder_) {
    if (nest == nestOnScreen) continue;
    const TabList& each = lists_.at(nest);
    if (each.activeTabID != copy) continue;
    const auto shown = shownTabIDsOfList(each.items(), copy);
    out.emplace_back(nest, velmora::core::tabAfterClose(pinned, shown, copy, copy, std::nullopt));
  }
  return out;
}

std::optional<bool> BrowserModel::unpinTab(TabId id, const std::optional<DropPlace>& place) {
  auto found = std::find_if(pinnedCopies_.begin(), pinnedCopies_.end(), [id](const TabRef& t) { return t->id == id; });
  if (found == pinnedCopies_.end()) return std::nullopt;
  // Holds its own reference, so the tab outlives the erase below.
  TabRef copy = *found;
  const auto replacements = activeTabsAfterCopy(id, nestID_.peek());
  pinnedCopies_.erase(found);
  pinnedPoint_.noteChange();
  copy->pinnedKey.set(std::nullopt);
  insertTabAtPlace(nestID_.peek(), copy, place);
  // Applied after the copy has left the row, so no other nest keeps a tab it can no longer show as
  // its active one.
  for (const auto& [nest, next] : replacements) setActiveTabInNest(nest, next);
  return needsOtherGroup(loginGroupOfNest(nestID_.peek()), *copy);
}

// Compares copies with pinned tabs by key, in two steps: copies whose pinned tab is gone are
// closed or moved, then the row is rebuilt in the pinned order. The result names the closed and
// the moved tabs.
BrowserModel::CopiesMoved BrowserModel::syncPinnedCopies(const std::vector<PinnedTab>& pinned) {
  std::vector<std::string> keys;
  keys.reserve(pinned.size());
  for (const auto& each : pinned) keys.push_back(each.key);
  std::vector<std::pair<std::string, TabId>> copies;
  for (const auto& copy : pinnedCopies_) {
    if (const auto& key = copy->pinnedKey.peek()) copies.emplace_back(*key, copy->id);
  }
  const auto synced = syncCopiesOfPinnedTabs(keys, copies);

  CopiesMoved result;
  std::vector<TabRef> setAside;
  for (const TabId gone : synced.gone) {
    auto found =
        std::find_if(pinnedCopies_.begin(), pinnedCopies_.end(), [gone](const TabRef& t) { return t->id == gone; });
    if (found == pinnedCopies_.end()) continue;
    TabRef copy = *found;
    // A copy with nothing loaded is simply closed. One that has a page or is waking becomes an
    // ordinary tab of the nest on screen, so the user doesn't lose the page.
    if (!copy->hasPage() && copy->restState.peek() != RestState::waking) {
      closeTab(gone, WakeNext::yes);
      result.closed.push_back(gone);
      continue;
    }
    const auto replacements = activeTabsAfterCopy(gone, nestID_.peek());
    pinnedCopies_.erase(std::find(pinnedCopies_.begin(), pinnedCopies_.end(), copy));
    pinnedPoint_.noteChange();
    copy->pinnedKey.set(std::nullopt);
    setAside.push_back(copy);
    for (const auto& [nest, next] : replacements) setActiveTabInNest(nest, next);
    result.moved.push_back(gone);
  }
  if (!setAside.empty()) {
    // Inserted together to keep their order: A and B set aside give A, B and then the old entries,
    // where inserting them one by one at the top would give B, A.
    changeList(nestID_.peek(), [&](TabList& l) {
      std::vector<Entry> top;
      for (const auto& copy : setAside) top.push_back(Entry{copy});
      l.entries.insert(l.entries.begin(), top.begin(), top.end());
    });
  }

  std::vector<TabRef> next;
  for (const auto& sync : synced.copies) {
    if (const auto* keep = std::get_if<vi::CopySync::Keep>(&sync.value)) {
      auto found =
          std::find_if(pinnedCopies_.begin(), pinnedCopies_.end(), [&](const TabRef& t) { return t->id == keep->tab; });
      if (found != pinnedCopies_.end()) next.push_back(*found);
      continue;
    }
    const auto& make = std::get<vi::CopySync::Make>(sync.value);
    auto source = std::find_if(pinned.begin(), pinned.end(), [&](const PinnedTab& p) { return p.key == make.key; });
    if (source == pinned.end()) continue;
    // A new pinned tab gets a resting copy, so syncing many of them loads no pages.
    auto copy = Tab::resting(*counters_, source->url, source->title);
    if (!copy) continue;
    copy->pinnedKey.set(make.key);
    next.push_back(copy);
  }
  const auto idsOf = [](const std::vector<TabRef>& tabs) {
    std::vector<TabId> ids;
    for (const auto& t : tabs) ids.push_back(t->id);
    return ids;
  };
  // Ids are compared in order, so a sync that changes nothing sends no notice. Going from 4, 7 to
  // 7, 4 does count as a change, and so does a newly made copy.
  if (idsOf(next) != idsOf(pinnedCopies_)) {
    pinnedCopies_ = std::move(next);
    pinnedPoint_.noteChange();
    notifyChange();
  }
  return result;
}

TabRef BrowserModel::reopenPinnedCopy(const Url& url, const std::optional<std::string>& title,
                                      const std::optional<Bytes>& state, std::string pinnedKey,
                                      const std::vector<PinnedTab>& pinned) {
  auto copy = makeTab();
  PageState page;
  page.url = url;
  page.title = title;
  copy->page.set(page);
  copy->address.set(AddressDisplay::of(url.text(), false, false));
  // The key must be set before syncPinnedCopies(), which ignores copies without one and would
  // leave this tab out of the rebuilt row.
  copy->pinnedKey.set(std::move(pinnedKey));
  pinnedCopies_.push_back(copy);
  pinnedPoint_.noteChange();
  // The copy was added at the end; this moves it to the place its key has among the pinned tabs.
  syncPinnedCopies(pinned);
  setActiveTab(copy->id);
  auto host = pages();
  bool restored = false;
  // Saved state isn't restored while the content rules are unsettled. The copy then goes through
  // load(), which knows how to wait for them.
  if (state && host && pageFactory_ && !waitsForRules_) {
    if (auto made = pageFactory_->makePage(host->loginGroup(copy->id))) {
      host->hostPage(made, copy->id, FormResubmission::cancelsFirst, PageMadeFor::tab);
      restored = made->restoreState(*state);
      copy->setNavigator(std::move(made));
      host->showActivePage();
      if (restored) setAddressText(url.text());
    }
  }
  // Also covers a failed restore: the copy keeps the navigator it was given, and load() opens the
  // address in it.
  if (!restored) load(url, copy);
  return copy;
}

// Takes the ids by value because it suspends between tabs. Tabs in a shared group are skipped, and
// the returned list has just those that did rest.
base::Task<std::vector<TabId>> BrowserModel::restTabsInOtherLoginGroup(std::vector<TabId> ids) {
  std::vector<TabId> rested;
  for (const TabId id : ids) {
    if (loginGroupOfTab(id).isShared()) continue;
    const bool done = co_await restTabInPlace(id);
    if (done) rested.push_back(id);
  }
  co_return rested;
}

}  // namespace velmora::browser
