/*
 * Turns a browser model into the record a session stores, and a stored record back into a model.
 * On the way out, `sessionSave` walks the lists and then the pinned copies, with `sessionURL`
 * choosing each tab's address and `stateWrite` deciding what happens to its stored page state. On
 * the way in, `restoreLists` builds the copies, tabs and folders through `restoredTab` and hands
 * them to the model. Session keys link the two directions: a restored active tab is found by its
 * key and then noted under its new id.
 */
#include "shell/sessions/WindowSessionRecord.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>

#include "shell/browser/AddressDisplay.hpp"
#include "shell/browser/FailedAddress.hpp"
#include "shell/browser/SessionKey.hpp"

namespace velmora::sessions {

namespace vi = velmora_interface;
using browser::BrowserModel;
using browser::failedAddress;
using browser::RestState;
using browser::Tab;
using browser::TabRef;

namespace {

// Clamps where a plain cast would wrap: index 4294967296 would be recorded as 0, ahead of the
// other entries, but comes out as 4294967295.
std::uint32_t recordedPosition(std::size_t index) {
  return static_cast<std::uint32_t>(std::min<std::size_t>(index, std::numeric_limits<std::uint32_t>::max()));
}

// No address counts as no file, so blank tabs and the history page pass the file filter and stay
// in the record.
bool isFileAddress(const std::optional<browser::Url>& url) { return url && url->isFile(); }

std::optional<std::string> addressText(const std::optional<browser::Url>& url) {
  if (!url) return std::nullopt;
  return url->text();
}

// `position` counts within the folder when `folderKey` is given, else within the list's entries.
// The result is filled by field order, so a change to the record's fields must be matched here.
vi::SessionTabSave tabSave(const BrowserModel& model, const Tab& tab, const std::string& nestID,
                           std::optional<std::string> folderKey, std::size_t position, bool isActive,
                           StateScope scope) {
  const auto& page = tab.page.peek();
  return {tab.sessionKey,
          nestID,
          std::move(folderKey),
          recordedPosition(position),
          addressText(sessionURL(tab)),
          page.title.value_or(""),
          tab.showsHistory.peek(),
          isActive,
          stateWrite(model, tab, scope),
          tab.heldByDialog};
}

// A tab as a saved record describes it: resting on its address with the kept state (and held there
// when its page was asking), showing the history page, or blank.
TabRef restoredTab(BrowserModel& model, std::string key, const std::optional<std::string>& url,
                   const std::string& title, bool showsHistory, const std::optional<vi::Bytes>& state,
                   bool heldByDialog) {
  auto tab = model.makeTab(std::move(key));
  browser::PageState page;
  if (!title.empty()) page.title = title;
  // The history page goes before address and state: both are ignored, and the tab is not set to
  // rest.
  if (showsHistory) {
    tab->page.set(std::move(page));
    tab->showsHistory.set(true);
    return tab;
  }
  // An address that does not parse counts as none: the tab comes back blank with its title,
  // without its state or its hold by a dialog.
  auto parsed = url ? browser::Url::parse(*url) : std::nullopt;
  if (parsed) {
    // The text is read here because the next line moves the address away.
    tab->address.set(browser::AddressDisplay::of(parsed->text(), false, false));
    page.url = std::move(parsed);
    tab->restState.set(RestState::resting);
    tab->restedPage = browser::RestedPage{state, std::nullopt};
    tab->heldByDialog = heldByDialog;
  }
  tab->page.set(std::move(page));
  return tab;
}

}  // namespace

std::optional<browser::Url> sessionURL(const Tab& tab) {
  if (tab.showsHistory.peek()) return std::nullopt;
  // Until a page of its own commits, a tab stands for the address that failed; the blank page the
  // engine puts in place of a refused address is none of its own.
  if (auto failed = failedAddress(tab)) return failed;
  return tab.page.peek().url;
}

// Picks one of three outcomes: keep the stored state, replace it, or clear it. For an unchanged
// resting tab with a kept state, `changed` and `changedOrLive` both give keep, while `every`
// writes that kept state again.
vi::StateWrite stateWrite(const BrowserModel& model, const Tab& tab, StateScope scope) {
  const vi::StateWrite keep{vi::StateWrite::Keep{}};
  const vi::StateWrite clear{vi::StateWrite::Clear{}};
  const bool changed = model.changedTabs.contains(tab.id);
  const auto rest = tab.restState.peek();
  const bool live = rest == RestState::awake && tab.hasPage();
  if (scope == StateScope::changed && !changed) return keep;
  if (scope == StateScope::changedOrLive && !changed && !live) return keep;

  // Past the scope checks a tab without a kept state is cleared, so a stored state cannot outlive
  // the one the tab has lost.
  if (rest != RestState::awake) {
    if (tab.restedPage && tab.restedPage->state) return {vi::StateWrite::Set{*tab.restedPage->state}};
    return clear;
  }
  // What the web view of a tab on a failed address holds (no history, or the blank page) would
  // restore it to nothing: it loads its address afresh.
  if (live && failedAddress(tab)) return clear;
  if (live && !tab.showsHistory.peek()) {
    auto pages = model.pages();
    auto state = pages ? pages->interactionState(tab.id) : std::nullopt;
    if (state) return {vi::StateWrite::Set{std::move(*state)}};
    // No state came from the page. Only a write of every tab clears the stored one; the narrower
    // scopes leave the last good state in place.
    return scope == StateScope::every ? clear : keep;
  }
  // Reached by an awake tab without a page and by an awake tab on the history page, neither of
  // which has a state to store.
  return clear;
}

vi::SessionWindowSave sessionSave(const BrowserModel& model, const WindowFrame& frame, StateScope scope) {
  // The size loses its sign but the origin keeps it: a width of -800 is recorded as 800, an x of
  // -800 stays -800.
  vi::SessionWindowSave save{frame.x, frame.y, std::abs(frame.width), std::abs(frame.height), model.nestID(), {}, {},
                             {},      {}};
  save.maximized = frame.maximized;
  const bool keepsFiles = scope == StateScope::every;
  for (const auto& nestID : model.listOrder()) {
    const auto* list = model.list(nestID);
    if (!list) continue;
    // The index also counts entries that are left out: with a file tab between two others, those
    // two are recorded at 0 and 2.
    for (std::size_t index = 0; index < list->entries.size(); ++index) {
      const auto& entry = list->entries[index];
      if (const auto* folder = entry.folder()) {
        // The folder is recorded before its tabs are filtered, so it stays in the record even when
        // all of them show files.
        save.folders.push_back({folder->sessionKey, nestID, recordedPosition(index), folder->name, folder->isOpen});
        for (std::size_t inFolder = 0; inFolder < folder->tabs.size(); ++inFolder) {
          const auto& tab = *folder->tabs[inFolder];
          if (!keepsFiles && isFileAddress(sessionURL(tab))) continue;
          save.tabs.push_back(
              tabSave(model, tab, nestID, folder->sessionKey, inFolder, list->activeTabID == tab.id, scope));
        }
      } else if (const auto* loose = entry.tab()) {
        const auto& tab = **loose;
        if (!keepsFiles && isFileAddress(sessionURL(tab))) continue;
        save.tabs.push_back(tabSave(model, tab, nestID, std::nullopt, index, list->activeTabID == tab.id, scope));
      }
    }
  }

  // Holds the copies that really went into the record, by tab id, so that the last loop never
  // names a copy that was left out.
  std::unordered_map<browser::TabId, std::string> recordedCopies;
  for (const auto& copy : model.pinnedCopies()) {
    const auto url = sessionURL(*copy);
    if (!keepsFiles && isFileAddress(url)) continue;
    // A copy without a pinned key has nothing to be recorded under and is skipped.
    const auto& pinnedKey = copy->pinnedKey.peek();
    if (!pinnedKey) continue;
    recordedCopies.emplace(copy->id, copy->sessionKey);
    save.pinned.push_back({copy->sessionKey, *pinnedKey, addressText(url), copy->page.peek().title.value_or(""),
                           stateWrite(model, *copy, scope), copy->heldByDialog});
  }
  for (const auto& nestID : model.listOrder()) {
    const auto* list = model.list(nestID);
    if (!list || !list->activeTabID) continue;
    // An active loose or folder tab is not found here; its own record already carries the active
    // flag.
    auto found = recordedCopies.find(*list->activeTabID);
    if (found != recordedCopies.end()) save.activePinned.push_back({nestID, found->second});
  }
  return save;
}

TabRef restoredCopy(BrowserModel& model, const vi::RestoredCopy& copy) {
  auto tab = restoredTab(model, copy.key.value_or(browser::newSessionKey()), copy.url, copy.title, false, copy.state,
                         copy.heldByDialog);
  tab->pinnedKey.set(copy.pinnedKey);
  return tab;
}

std::vector<TabRef> restoreLists(BrowserModel& model, const vi::RestoredWindow& window) {
  // A restore fills a new window; it is no change of the session to write.
  auto onChange = std::exchange(model.onChange, {});
  std::vector<TabRef> made;

  // Made before the lists, because a list's active key may name one of these copies.
  std::vector<TabRef> copies;
  copies.reserve(window.pinned.size());
  for (const auto& copy : window.pinned) copies.push_back(restoredCopy(model, copy));
  model.setPinnedCopies(copies);
  made = copies;

  for (const auto& restored : window.lists) {
    browser::TabList list;
    for (const auto& entry : restored.entries) {
      if (const auto* loose = std::get_if<vi::RestoredEntry::Tab>(&entry.value)) {
        const auto& record = loose->tab;
        auto tab = restoredTab(model, record.key, record.url, record.title, record.showsHistory, record.state,
                               record.heldByDialog);
        // Has to come before the next line, which moves the reference into the list.
        made.push_back(tab);
        list.entries.push_back(browser::Entry{std::move(tab)});
      } else {
        const auto& saved = std::get<vi::RestoredEntry::Folder>(entry.value);
        // The folder gets a new id from the model's counters but keeps its saved key, so the next
        // save records it under the same key.
        browser::Folder folder{
            model.counters().nextFolderId(), saved.folder.name, saved.folder.isOpen, {}, saved.folder.key};
        for (const auto& record : saved.tabs) {
          auto tab = restoredTab(model, record.key, record.url, record.title, record.showsHistory, record.state,
                                 record.heldByDialog);
          made.push_back(tab);
          folder.tabs.push_back(std::move(tab));
        }
        list.entries.push_back(browser::Entry{std::move(folder)});
      }
    }
    // The list's own tabs are searched before the pinned copies. A key that matches neither leaves
    // the list without an active tab. This must happen before the list is moved into the model.
    if (restored.activeKey) {
      const auto& key = *restored.activeKey;
      auto matches = [&](const TabRef& tab) { return tab->sessionKey == key; };
      const auto tabs = list.tabs();
      if (auto found = std::ranges::find_if(tabs, matches); found != tabs.end()) {
        list.activeTabID = (*found)->id;
      } else if (auto copy = std::ranges::find_if(copies, matches); copy != copies.end()) {
        list.activeTabID = (*copy)->id;
      }
    }
    // Replaces the whole target list. The lambda refers to this round's local list, so it must run
    // before `changeList` returns.
    model.changeList(restored.nestId, [&list](browser::TabList& target) { target = std::move(list); });
  }

  // Switched once the lists are filled, so that the active tab read next is a restored one.
  if (model.nestID() != window.nestId) model.switchNest(window.nestId);
  auto active = model.activeTab();
  model.setAddressText(active ? active->addressString().value_or("") : std::string());
  // Put back after the last change to the model; a new early return above would have to do this
  // too, or later changes would go unreported.
  model.onChange = std::move(onChange);
  return made;
}

}  // namespace velmora::sessions
