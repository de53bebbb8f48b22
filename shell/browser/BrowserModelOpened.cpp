/*
 * Opens tabs that come from other tabs or from an import. A link, a page's own request and a
 * duplicate each put the new tab into a nest's list first, and only then make its page, because
 * the login group is asked for by the tab's id and depends on its nest. The page is then handed to
 * the host and set as the tab's navigator before anything is loaded into it. Imported entries get
 * no page here; they join the list as resting tabs.
 */
#include "shell/base/Log.hpp"
#include "shell/browser/BrowserModel.hpp"
#include "shell/interface/CoreOperations.hpp"

namespace velmora::browser {

namespace vi = velmora_interface;

// Pinned copies use the shared group whatever nest is current. A tab that is in no nest takes the
// group of the current one.
LoginGroup BrowserModel::loginGroupOfTab(TabId id) const {
  if (isPinnedCopy(id)) return LoginGroup::shared();
  return loginGroupOfNest(nestOfTab(id).value_or(nestID_.peek()));
}

void BrowserModel::placeOpenedTab(const TabRef& tab, TabId opener, const std::string& nestID) {
  tab->openedBy = opener;
  const TabList* target = list(nestID);
  // Tells the core which tabs were opened by which others, so that it can weigh earlier openings.
  // The new tab is not in the list yet and so is not among them.
  std::vector<vi::OpenedTab> openings;
  std::vector<ListItem> items;
  if (target) {
    items = target->items();
    for (const auto& each : target->tabs()) {
      if (each->openedBy) openings.push_back({each->id, *each->openedBy});
    }
  }
  const auto place = velmora::core::openedTabPlace(items, openings, opener, isPinnedCopy(opener));
  if (place && std::holds_alternative<vi::TabPlace::Top>(place->value)) {
    insertTabAtTop(nestID, tab);
  } else if (place) {
    insertTabAfter(nestID, tab, std::get<vi::TabPlace::After>(place->value).id);
  } else {
    // If the core names no place, the tab goes right after its opener.
    insertTabAfter(nestID, tab, opener);
  }
}

// The host is used unchecked, so callers must have made sure that there is one. The page goes to
// the host before the tab takes it over, since that last step moves the pointer away.
void BrowserModel::attachOpenedPage(const TabRef& tab, std::shared_ptr<PageNavigator> page, PageMadeFor madeFor) {
  auto host = pages();
  host->hostPage(page, tab->id, FormResubmission::asks, madeFor);
  host->showActivePage();
  tab->setNavigator(std::move(page));
  tab->hasOpeningPage = true;
}

TabRef BrowserModel::openLinkInNewTab(TabId opener, const Url& url, OpenedPlacement placement) {
  auto host = pages();
  if (isClosed_ || !host || !pageFactory_) return nullptr;
  // A pinned copy is not tied to one nest, so its links open in the current nest.
  const auto nest = isPinnedCopy(opener) ? std::optional(nestID_.peek()) : nestOfTab(opener);
  if (!nest) return nullptr;
  auto opened = makeTab();
  placeOpenedTab(opened, opener, *nest);
  auto page = pageFactory_->makePage(host->loginGroup(opened->id));
  // If no page could be made, the tab stays in the list without one and is still returned, unlike
  // in openPageRequestedTab.
  if (page) attachOpenedPage(opened, std::move(page), PageMadeFor::tab);
  // The new tab comes forward only if its nest is current and the opener is still the active tab,
  // so it never takes the front from a different tab.
  if (placement == OpenedPlacement::front && *nest == nestID_.peek() && activeTabID() == opener) {
    setActiveTab(opened->id);
    opened->returnsToOpener = true;
  }
  if (activeTabID() == opened->id) setAddressText(url.text());
  if (opened->navigator()) opened->navigator()->open(url);
  log::pages.info("Opened a tab from a Ctrl-click, {}",
                  placement == OpenedPlacement::background ? "behind" : "in front");
  return opened;
}

TabRef BrowserModel::openPageRequestedTab(
    TabId opener, const std::function<std::shared_ptr<PageNavigator>(const LoginGroup&)>& makePage) {
  auto host = pages();
  if (isClosed_ || !host) return nullptr;
  const auto nest = isPinnedCopy(opener) ? std::optional(nestID_.peek()) : nestOfTab(opener);
  if (!nest) return nullptr;
  auto opened = makeTab();
  placeOpenedTab(opened, opener, *nest);
  auto page = makePage ? makePage(host->loginGroup(opened->id)) : nullptr;
  if (!page) {
    // The tab had to be listed before its login group could be asked for, so a failure has to take
    // it out again.
    removeTab(*nest, opened->id);
    log::pages.error("Opened no tab: the page's window couldn't be made in its login group");
    return nullptr;
  }
  attachOpenedPage(opened, std::move(page), PageMadeFor::pageRequest);
  opened->openedByPage = true;
  if (*nest == nestID_.peek() && activeTabID() == opener) {
    setActiveTab(opened->id);
    opened->returnsToOpener = true;
  }
  log::pages.info("Opened a tab from a page");
  return opened;
}

TabRef BrowserModel::duplicateTab(TabId id) {
  auto host = pages();
  TabRef source = tab(id);
  if (!host || !source) return nullptr;
  const bool pinned = isPinnedCopy(id);
  const auto nest = pinned ? std::optional(nestID_.peek()) : nestOfTab(id);
  if (!nest) return nullptr;
  const auto address = pageURL(id);
  if (!address) return nullptr;
  std::optional<Url> retry;
  // A failed address is tried again in the copy only if the source is not already loading
  // something else.
  if (const auto& err = source->error.peek(); err && err->url && !source->page.peek().isLoading) retry = err->url;
  std::optional<Bytes> state;
  // A tab that is resting or still waking gives the state saved when it went to rest; only an
  // awake page is asked for its current one.
  if (source->restState.peek() != RestState::awake) {
    if (source->restedPage) state = source->restedPage->state;
  } else if (source->hasPage()) {
    state = host->interactionState(id);
  }

  auto copy = makeTab();
  PageState page;
  page.url = address;
  // The title belongs to the page behind the error, so it is not shown for an address that is
  // about to be retried.
  if (!retry) page.title = source->page.peek().title;
  copy->page.set(page);
  if (pinned) {
    insertTabAtTop(*nest, copy);
  } else {
    insertTabAfter(*nest, copy, id);
  }
  if (*nest == nestID_.peek()) {
    setActiveTab(copy->id);
  } else {
    setActiveTabInNest(*nest, copy->id);
  }
  bool restored = false;
  // Without a state or a page factory, or while waitsForRules_ is set, no page is made here and
  // the copy goes through load below.
  if (state && pageFactory_ && !waitsForRules_) {
    if (auto made = pageFactory_->makePage(host->loginGroup(copy->id))) {
      host->hostPage(made, copy->id, FormResubmission::cancelsFirst, PageMadeFor::tab);
      restored = made->restoreState(*state);
      copy->setNavigator(std::move(made));
      host->showActivePage();
    }
  }
  // A state this engine cannot read loads the address afresh, as a duplicate without state does.
  if (!restored) {
    load(*address, copy);
  } else if (retry) {
    // The restored state brings back the page behind the error, and the failed address is then
    // loaded on top of it.
    load(*retry, copy);
  }
  return copy;
}

std::vector<TabRef> BrowserModel::addImportedEntries(const std::vector<vi::ImportEntry>& entries,
                                                     const std::string& nestID) {
  std::vector<Entry> made;
  std::vector<TabRef> madeTabs;
  for (const auto& entry : entries) {
    if (const auto* t = std::get_if<vi::ImportEntry::Tab>(&entry.value)) {
      // An entry that gives no resting tab is skipped. A folder is kept even if all of its tabs
      // are skipped.
      if (auto tab = Tab::resting(*counters_, t->url, t->title)) {
        madeTabs.push_back(tab);
        made.push_back(Entry{tab});
      }
      continue;
    }
    const auto& importedFolder = std::get<vi::ImportEntry::Folder>(entry.value);
    Folder folder = makeFolder();
    folder.name = importedFolder.name;
    for (const auto& t : importedFolder.tabs) {
      if (auto tab = Tab::resting(*counters_, t.url, t.title)) {
        madeTabs.push_back(tab);
        folder.tabs.push_back(tab);
      }
    }
    made.push_back(Entry{std::move(folder)});
  }
  // With nothing made, the list is not touched.
  if (made.empty()) return {};
  changeList(nestID, [&](TabList& l) {
    l.entries.insert(l.entries.end(), made.begin(), made.end());
    // An active tab that the list already has is kept; otherwise the first imported tab becomes
    // active, even if it sits in a folder.
    if (!l.activeTabID && !madeTabs.empty()) l.activeTabID = madeTabs.front()->id;
  });
  // Only the current nest shows its active tab, so an import into another nest wakes nothing.
  if (nestID == nestID_.peek()) {
    setAddressText(addressTextOf(activeTab()).value_or(""));
    wakeActiveTab();
  }
  return madeTabs;
}

}  // namespace velmora::browser
