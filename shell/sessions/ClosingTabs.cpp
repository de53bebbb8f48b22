/*
 * Turns a tab into a ClosedTab record and builds a tab from such a record again. The record has to
 * be taken while the tab is still in the model, because its place, title and page state are read
 * from there. Reopening first finds a place in the given Nest, then tries the kept page state, and
 * falls back to loading the address.
 */
#include "shell/sessions/ClosingTabs.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "shell/browser/FailedAddress.hpp"
#include "shell/browser/TabList.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/sessions/WindowSessionRecord.hpp"

namespace velmora::sessions {

namespace vi = velmora_interface;
using browser::BrowserModel;
using browser::failedAddress;
using browser::RestState;
using browser::TabRef;

namespace {

// Keeps a signed index within what the core's unsigned type holds: -1 becomes 0 instead of
// wrapping round to a huge index.
std::uint32_t clampedIndex(std::int64_t index) {
  return static_cast<std::uint32_t>(std::clamp<std::int64_t>(index, 0, std::numeric_limits<std::uint32_t>::max()));
}

// The page state kept with a closed tab: a resting or waking tab's kept state, else the state
// its window gives for the page.
std::optional<vi::Bytes> keptState(const BrowserModel& model, const browser::Tab& tab) {
  // A tab on a failed address reopens by loading it: its web view holds no page of that address.
  if (failedAddress(tab)) return std::nullopt;
  // A tab that is not awake answers from its rested page alone, even when that holds no state; the
  // window is not asked.
  if (tab.restState.peek() != RestState::awake) {
    return tab.restedPage ? tab.restedPage->state : std::nullopt;
  }
  auto pages = model.pages();
  return pages ? pages->interactionState(tab.id) : std::nullopt;
}

// Two pointers share an owner when neither orders before the other. The expired check comes first,
// so a record from a window that is gone never matches.
bool isSameWindow(const std::weak_ptr<const void>& window, const BrowserModel& model) {
  const auto own = model.lifetime().token();
  return !window.expired() && !window.owner_before(own) && !own.owner_before(window);
}

}  // namespace

// Pinned copies are searched first, as they are not found through a Nest's list. There is no
// record for an unknown tab, one showing the history or one without a session address.
std::optional<ClosedTab> closedTabRecord(const BrowserModel& model, browser::TabId id) {
  const auto& copies = model.pinnedCopies();
  for (std::size_t index = 0; index < copies.size(); ++index) {
    const auto& copy = *copies[index];
    if (copy.id != id) continue;
    const auto url = sessionURL(copy);
    if (copy.showsHistory.peek() || !url) return std::nullopt;
    return ClosedTab{model.lifetime().token(),
                     model.nestID(),
                     std::nullopt,
                     0,
                     0,
                     url->text(),
                     copy.page.peek().title,
                     keptState(model, copy),
                     static_cast<std::int64_t>(index)};
  }

  auto tab = model.tab(id);
  auto nest = model.nestOfTab(id);
  const auto* list = nest ? model.list(*nest) : nullptr;
  if (!tab || !list || tab->showsHistory.peek()) return std::nullopt;
  const auto url = sessionURL(*tab);
  if (!url) return std::nullopt;

  ClosedTab record{model.lifetime().token(), *nest,       std::nullopt, 0, 0, url->text(), tab->page.peek().title,
                   keptState(model, *tab),   std::nullopt};
  // For the third tab of a folder that is the list's second entry, entryIndex is 1 and folderIndex
  // is 2. A loose tab leaves folder empty and folderIndex 0.
  for (std::size_t index = 0; index < list->entries.size(); ++index) {
    const auto& entry = list->entries[index];
    if (const auto* loose = entry.tab(); loose && (*loose)->id == id) {
      record.entryIndex = static_cast<std::int64_t>(index);
      break;
    }
    if (const auto* folder = entry.folder()) {
      auto found = std::ranges::find_if(folder->tabs, [id](const TabRef& inFolder) { return inFolder->id == id; });
      if (found == folder->tabs.end()) continue;
      record.entryIndex = static_cast<std::int64_t>(index);
      record.folder = folder->id;
      record.folderIndex = found - folder->tabs.begin();
      break;
    }
  }
  return record;
}

TabRef reopenClosedTab(BrowserModel& model, const ClosedTab& record, const std::string& nestID) {
  auto tab = model.makeTab();
  const auto url = browser::Url::parse(record.url);
  browser::PageState page;
  page.url = url;
  page.title = record.title;
  tab->page.set(std::move(page));

  // Folder ids from another window could name an unrelated folder here, so they are dropped and
  // the indexes alone guide the place.
  const auto folder = isSameWindow(record.window, model) ? record.folder : std::nullopt;
  const auto* list = model.list(nestID);
  const auto entries = list ? browser::listItems(list->entries) : std::vector<browser::ListItem>{};
  const auto place = core::reopenPlace(entries, folder, clampedIndex(record.entryIndex),
                                       clampedIndex(record.folderIndex), std::nullopt, 0);
  model.insertTabAtReopenPlace(nestID, tab, place);
  if (nestID != model.nestID()) model.switchNest(nestID);
  model.setActiveTab(tab->id);

  auto pages = model.pages();
  const auto& factory = model.pageFactory();
  // The tab is already in the model at this point, so its login group can be asked for by its id.
  // If the state cannot be restored, the new page stays as the tab's navigator and the load below
  // goes ahead.
  if (record.state && pages && factory) {
    if (auto made = factory->makePage(pages->loginGroup(tab->id))) {
      pages->hostPage(made, tab->id, browser::FormResubmission::cancelsFirst, browser::PageMadeFor::tab);
      const bool restored = made->restoreState(*record.state);
      tab->setNavigator(std::move(made));
      pages->showActivePage();
      if (restored) {
        model.setAddressText(record.url);
        return tab;
      }
    }
  }
  // Without a kept state, or with one this engine cannot read, the address loads afresh.
  if (url) model.load(*url, tab);
  return tab;
}

}  // namespace velmora::sessions
