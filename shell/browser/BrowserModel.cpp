/*
 * Holds the tabs and folders of a browsing session: one list for each nest, and the pinned copies
 * beside them. Lookups mostly go through lists() and pinnedCopies(), which note the read. List
 * edits go through changeList(), which finds or makes the nest's list, applies the edit, notes the
 * change and then calls onChange. The current nest's list decides which tab is active, and the
 * page, address and shown tabs follow from it.
 */
#include "shell/browser/BrowserModel.hpp"

#include <algorithm>

#include "shell/browser/CoreAdapters.hpp"
#include "shell/browser/SessionKey.hpp"

namespace velmora::browser {

// Until the owner sets its own hooks, each nest uses the shared login group and changes are
// ignored. The counters must not be null, since makeTab() and makeFolder() dereference them.
BrowserModel::BrowserModel(std::shared_ptr<TabCounters> counters, std::string nestID)
    : loginGroups([](const std::string&) { return LoginGroup::shared(); }),
      onChange([](SessionChange) {}),
      counters_(std::move(counters)),
      nestID_(std::move(nestID)),
      requests_(*this, [this] { notifyChange(); }) {}

BrowserModel::~BrowserModel() = default;

TabRef BrowserModel::makeTab() { return makeTab(newSessionKey()); }

TabRef BrowserModel::makeTab(std::string sessionKey) {
  return std::make_shared<Tab>(*counters_, std::move(sessionKey));
}

// The new folder is in no list until a call such as insertFolderAtTop() places it.
Folder BrowserModel::makeFolder() {
  Folder folder;
  folder.sessionKey = newSessionKey();
  folder.id = counters_->nextFolderId();
  folder.name = "New folder";
  folder.isOpen = true;
  return folder;
}

// GCC 12 warns, wrongly, that the string compared inside the observable's setter may be
// uninitialized when the text arrives by value.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
void BrowserModel::setAddressText(std::string text) { addressText_.set(std::move(text)); }
#pragma GCC diagnostic pop

void BrowserModel::notifyChange(SessionChange change) {
  if (onChange) onChange(change);
}

LoginGroup BrowserModel::loginGroupOfNest(const std::string& nestID) const {
  // An emptied hook falls back to the shared group, as the default hook does.
  return loginGroups ? loginGroups(nestID) : LoginGroup::shared();
}

const std::unordered_map<std::string, TabList>& BrowserModel::lists() const {
  listsPoint_.noteRead();
  return lists_;
}

const std::vector<TabRef>& BrowserModel::pinnedCopies() const {
  pinnedPoint_.noteRead();
  return pinnedCopies_;
}

// Notes the change for readers of the pinned copies but, unlike changeList(), does not call
// onChange.
void BrowserModel::setPinnedCopies(std::vector<TabRef> copies) {
  pinnedCopies_ = std::move(copies);
  pinnedPoint_.noteChange();
}

// Null for a nest whose list has not been made yet. The pointer leads into the map, whose elements
// stay in place when other nests are added.
const TabList* BrowserModel::list(const std::string& nestID) const {
  const auto& all = lists();
  auto found = all.find(nestID);
  return found == all.end() ? nullptr : &found->second;
}

const TabList* BrowserModel::currentList() const { return list(nestID()); }

std::vector<TabId> BrowserModel::pinnedIDs() const {
  std::vector<TabId> ids;
  ids.reserve(pinnedCopies_.size());
  for (const auto& copy : pinnedCopies()) ids.push_back(copy->id);
  return ids;
}

// Pinned copies come first, then the nests in the order their lists were made, which listOrder_
// keeps because the map has no order of its own. The members are read directly, so no read is
// noted.
std::vector<TabRef> BrowserModel::allTabs() const {
  std::vector<TabRef> all = pinnedCopies_;
  for (const auto& nest : listOrder_) {
    const auto nestTabs = lists_.at(nest).tabs();
    all.insert(all.end(), nestTabs.begin(), nestTabs.end());
  }
  return all;
}

// ---- Lookups.

TabRef BrowserModel::tab(TabId id) const {
  for (const auto& [nest, tabList] : lists()) {
    if (auto found = tabList.findTab(id)) return found;
  }
  for (const auto& copy : pinnedCopies()) {
    if (copy->id == id) return copy;
  }
  return nullptr;
}

bool BrowserModel::isPinnedCopy(TabId id) const {
  const auto& copies = pinnedCopies();
  return std::any_of(copies.begin(), copies.end(), [id](const TabRef& t) { return t->id == id; });
}

// A tab held only as a pinned copy belongs to no list and gives nullopt.
std::optional<std::string> BrowserModel::nestOfTab(TabId id) const {
  for (const auto& [nest, tabList] : lists()) {
    if (tabList.findTab(id)) return nest;
  }
  return std::nullopt;
}

std::vector<TabRef> BrowserModel::tabs() const { return tabsInNest(nestID()); }

std::vector<TabRef> BrowserModel::tabsInNest(const std::string& nestID) const {
  const TabList* found = list(nestID);
  return found ? found->tabs() : std::vector<TabRef>{};
}

std::vector<TabRef> BrowserModel::tabsInNests(const std::vector<std::string>& nestIDs) const {
  std::vector<TabRef> out;
  for (const auto& nest : nestIDs) {
    auto nestTabs = tabsInNest(nest);
    out.insert(out.end(), nestTabs.begin(), nestTabs.end());
  }
  return out;
}

std::optional<TabId> BrowserModel::activeTabID() const {
  const TabList* current = currentList();
  return current ? current->activeTabID : std::nullopt;
}

TabRef BrowserModel::activeTab() const {
  const auto id = activeTabID();
  // The lookup covers the pinned copies too, so a nest's active tab may be one of them.
  return id ? tab(*id) : nullptr;
}

PageState BrowserModel::activePage() const {
  const auto active = activeTab();
  return active ? active->page.get() : PageState{};
}

std::optional<AddressDisplay> BrowserModel::activeAddress() const {
  const auto active = activeTab();
  if (!active) return std::nullopt;
  const auto& err = active->error.get();
  // A failed load shows the address that failed, but only until the tab loads again; from then on
  // the tab's own address shows.
  if (err && err->url && !active->page.get().isLoading) return err->display;
  return active->address.get();
}

bool BrowserModel::showsEmptyPage() const {
  const auto active = activeTab();
  return !active || active->isBlank();
}

std::vector<TabId> BrowserModel::shownTabIDs() const {
  std::vector<TabId> ids = pinnedIDs();
  if (const TabList* current = currentList()) {
    auto shown = shownTabIDsOfList(current->items(), current->activeTabID);
    ids.insert(ids.end(), shown.begin(), shown.end());
  }
  return ids;
}

std::optional<std::string> BrowserModel::addressTextOf(const TabRef& tab) const {
  return tab ? tab->addressString() : std::nullopt;
}

// ---- List changes.

void BrowserModel::changeList(const std::string& nestID, const std::function<void(TabList&)>& change) {
  // A nest's list is made by its first change. The map and listOrder_ gain the nest together,
  // which allTabs() relies on when it looks up each listed nest with at().
  auto found = lists_.find(nestID);
  if (found == lists_.end()) {
    listOrder_.push_back(nestID);
    found = lists_.emplace(nestID, TabList{}).first;
  }
  // The edit runs before this call returns, so callers may capture locals by reference. The change
  // is noted and reported afterwards, even when the edit found nothing to do.
  change(found->second);
  listsPoint_.noteChange();
  notifyChange();
}

void BrowserModel::setActiveTabInNest(const std::string& nestID, std::optional<TabId> id) {
  changeList(nestID, [id](TabList& l) { l.activeTabID = id; });
  // Comes after the edit, so the list already names the tab as active. A tab made active in a nest
  // that is not current is not started here.
  if (id && nestID == nestID_.peek()) startIfWaiting(*id);
}

void BrowserModel::appendTab(const std::string& nestID, TabRef tab) {
  changeList(nestID, [&](TabList& l) { l.entries.push_back(Entry{std::move(tab)}); });
}

void BrowserModel::insertTabAtTop(const std::string& nestID, TabRef tab) {
  changeList(nestID, [&](TabList& l) { l.entries.insert(l.entries.begin(), Entry{std::move(tab)}); });
}

void BrowserModel::insertTabAfter(const std::string& nestID, TabRef tab, TabId other) {
  changeList(nestID, [&](TabList& l) { l.insertAfter(std::move(tab), other); });
}

void BrowserModel::insertTabAtPlace(const std::string& nestID, TabRef tab, const std::optional<DropPlace>& place) {
  changeList(nestID, [&](TabList& l) {
    // Passes the tab without moving it, so that it is still there for the top of the list when the
    // place is refused.
    if (place && l.insertAt(tab, *place)) return;
    l.entries.insert(l.entries.begin(), Entry{std::move(tab)});
  });
}

void BrowserModel::insertTabAtReopenPlace(const std::string& nestID, TabRef tab, const ReopenPlace& place) {
  changeList(nestID, [&](TabList& l) {
    if (const auto* inFolder = std::get_if<ReopenPlace::Folder>(&place.value)) {
      Folder* folder = l.findFolder(inFolder->id);
      if (!folder) return;
      // The folder may have shrunk since the place was noted: index 5 in a folder of 2 tabs
      // becomes 2, its end.
      const auto index = std::min<std::size_t>(inFolder->index, folder->tabs.size());
      folder->tabs.insert(folder->tabs.begin() + static_cast<std::ptrdiff_t>(index), std::move(tab));
      return;
    }
    const std::uint32_t wanted = std::visit(
        [](const auto& p) -> std::uint32_t {
          // A kind of place that carries no index counts as 0, the top of the list.
          if constexpr (requires { p.index; }) {
            return p.index;
          } else {
            return 0;
          }
        },
        place.value);
    const auto index = std::min<std::size_t>(wanted, l.entries.size());
    l.entries.insert(l.entries.begin() + static_cast<std::ptrdiff_t>(index), Entry{std::move(tab)});
  });
}

TabRef BrowserModel::removeTab(const std::string& nestID, TabId id) {
  TabRef removed;
  changeList(nestID, [&](TabList& l) { removed = l.removeTab(id); });
  return removed;
}

void BrowserModel::insertFolderAtTop(const std::string& nestID, Folder folder) {
  changeList(nestID, [&](TabList& l) { l.entries.insert(l.entries.begin(), Entry{std::move(folder)}); });
}

void BrowserModel::takeTabOutOfFolder(const std::string& nestID, TabId id, std::size_t folderIndex) {
  changeList(nestID, [&](TabList& l) {
    // The index counts the list's entries, loose tabs included, and the entry there must be a
    // folder; otherwise the list stays as it is.
    if (folderIndex >= l.entries.size()) return;
    Folder* folder = l.entries[folderIndex].folder();
    if (!folder) return;
    auto found = std::find_if(folder->tabs.begin(), folder->tabs.end(), [id](const TabRef& t) { return t->id == id; });
    if (found == folder->tabs.end()) return;
    // Keeps its own reference, because erasing the element invalidates the iterator.
    TabRef tab = *found;
    folder->tabs.erase(found);
    // The tab lands right below its folder: out of a folder at 2, it goes to 3. The insertion can
    // move the entries in memory, so the folder pointer must not be used after it.
    l.entries.insert(l.entries.begin() + static_cast<std::ptrdiff_t>(folderIndex + 1), Entry{std::move(tab)});
  });
}

void BrowserModel::setFolderName(const std::string& nestID, FolderId id, std::string name) {
  changeList(nestID, [&](TabList& l) {
    if (Folder* folder = l.findFolder(id)) folder->name = std::move(name);
  });
}

void BrowserModel::dissolveFolder(const std::string& nestID, std::size_t index, const Folder& folder) {
  changeList(nestID, [&](TabList& l) {
    if (index >= l.entries.size()) return;
    // The entry goes before the given folder's tabs are read, so the caller must pass a folder
    // that is not a reference into this list.
    l.entries.erase(l.entries.begin() + static_cast<std::ptrdiff_t>(index));
    std::vector<Entry> loose;
    loose.reserve(folder.tabs.size());
    for (const auto& tab : folder.tabs) loose.push_back(Entry{tab});
    // The tabs take the folder's place in their order: a folder at 1 with three tabs leaves them
    // at 1, 2 and 3, and an empty one just disappears.
    l.entries.insert(l.entries.begin() + static_cast<std::ptrdiff_t>(index), loose.begin(), loose.end());
  });
}

void BrowserModel::setFolderOpen(const std::string& nestID, FolderId id, FolderState state) {
  changeList(nestID, [&](TabList& l) {
    if (Folder* folder = l.findFolder(id)) folder->isOpen = state == FolderState::open;
  });
}

}  // namespace velmora::browser
