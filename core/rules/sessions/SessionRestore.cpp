/*
 * Turns saved window records into windows ready to be restored, and finds where a reopened tab
 * belongs. For each window the pinned copies are built first, then one list per Nest, since a
 * list's active key may name one of those copies. Records are worked on through pointers into the
 * window and are moved out at the end, so a window is used up by restoring it. Ordering and the
 * choice of active tab must be finished before that move. Damaged or outdated input is tolerated:
 * tabs without their folder are kept, unknown Nests fall back to known ones and indexes are
 * clamped.
 */
#include "core/rules/sessions/SessionRestore.hpp"

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "core/rules/folders/FolderRules.hpp"

namespace velmora_core::sessions {

namespace vi = velmora_interface;

namespace {

constexpr std::uint32_t maxIndex = std::numeric_limits<std::uint32_t>::max();

std::uint32_t clampedCount(std::size_t n) { return n > maxIndex ? maxIndex : static_cast<std::uint32_t>(n); }

// The test subtracts instead of adding, because a + b could wrap around to a small index.
std::uint32_t saturatingSum(std::uint32_t a, std::uint32_t b) { return a > maxIndex - b ? maxIndex : a + b; }

// The copies of the app's pinned tabs, each from the window's first saved copy of it when there is one.
// A saved copy is taken by one pinned key at most, so its record is moved out of the window.
std::vector<vi::RestoredCopy> restoredCopies(vi::SessionWindowRecord& window,
                                             const std::vector<vi::PinnedTabRecord>& pinned) {
  std::unordered_map<std::string_view, vi::SessionPinnedRecord*> firstSaved;
  // Only the first record of a key is entered. The map's views stay valid because the pinned key
  // itself is not moved out below.
  for (vi::SessionPinnedRecord& saved : window.pinned) firstSaved.try_emplace(saved.pinnedKey, &saved);

  std::vector<vi::RestoredCopy> copies;
  std::unordered_set<std::string_view> seen;
  for (const vi::PinnedTabRecord& tab : pinned) {
    // Beyond avoiding a double copy, this keeps a repeated key from reading a saved record that
    // has already been moved from.
    if (!seen.insert(tab.key).second) continue;
    if (const auto found = firstSaved.find(tab.key); found != firstSaved.end()) {
      vi::SessionPinnedRecord& saved = *found->second;
      copies.push_back({tab.key, std::move(saved.key), std::move(saved.url), std::move(saved.title),
                        std::move(saved.state), saved.heldByDialog});
    } else {
      // Without a saved copy the tab starts from the pinned tab's own address and title, with no
      // key and no state.
      copies.push_back({tab.key, std::nullopt, tab.url, tab.title, std::nullopt});
    }
  }
  return copies;
}

// One row of the sidebar while a list is being built: either a folder with its tabs or a single
// tab, so exactly one of the two pointers is set. The pointers lead into the window's vectors,
// which must not be resized while entries exist.
struct Entry {
  bool orphan;
  std::uint32_t position;
  vi::SessionFolderRecord* folder;  // null for a loose tab
  vi::SessionTabRecord* tab;        // null for a folder
  std::vector<vi::SessionTabRecord*> folderTabs;
  // Another folder of the Nest has the same key and was given these tabs first.
  bool sharesTabs;
};

bool byPosition(const vi::SessionTabRecord* a, const vi::SessionTabRecord* b) { return a->position < b->position; }

// Records are moved into the result when this is their only use, copied otherwise.
template <class T>
T taken(T* record, bool shared) {
  return shared ? *record : std::move(*record);
}

// The key of the tab that the sidebar shows first when no tab is marked active: tabs and folders get
// distinct stand-in ids, a tab's id being its index in sidebar order.
std::optional<std::size_t> firstShownTab(const std::vector<Entry>& entries, std::size_t tabCount) {
  std::vector<vi::ListEntry> list;
  list.reserve(entries.size());
  std::uint64_t tabIndex = 0;
  // Folder ids start above the tab count, so they cannot equal a tab index. With a folder of two
  // tabs and then a loose tab, the tabs are 0, 1 and 2 and the folder is 4.
  std::uint64_t folderId = tabCount;
  for (const Entry& entry : entries) {
    if (!entry.folder) {
      list.push_back({vi::ListEntry::Tab{tabIndex++}});
      continue;
    }
    std::vector<std::uint64_t> ids;
    for (std::size_t i = 0; i < entry.folderTabs.size(); ++i) ids.push_back(tabIndex++);
    list.push_back({vi::ListEntry::Folder{++folderId, entry.folder->isOpen, std::move(ids)}});
  }
  // Open and closed folders are judged by the shared folder rules, so the tab chosen is one the
  // sidebar would show.
  const auto shown = folders::shown_tabs(list, std::nullopt);
  if (shown.empty()) return std::nullopt;
  return static_cast<std::size_t>(shown.front());
}

}  // namespace

// Builds the list of one Nest, or none when the window holds nothing for it. It moves the Nest's
// records out of the window, so it should run once per Nest and window, and only after the copies
// exist.
std::optional<vi::RestoredList> restored_list(vi::SessionWindowRecord& window, std::string_view nest,
                                              const std::vector<vi::RestoredCopy>& copies) {
  std::optional<std::string> activePinned;
  for (const vi::SessionActivePinned& mark : window.activePinned) {
    if (mark.nestId != nest) continue;
    // The marked copy may belong to a tab that is no longer pinned. The mark is then ignored and
    // the active tab is chosen among the list's own tabs. Only the first mark of the Nest is
    // considered.
    const bool restored = std::any_of(copies.begin(), copies.end(),
                                      [&](const vi::RestoredCopy& copy) { return copy.key == mark.copyKey; });
    if (restored) activePinned = mark.copyKey;
    break;
  }

  std::vector<vi::SessionFolderRecord*> nestFolders;
  for (vi::SessionFolderRecord& folder : window.folders) {
    if (folder.nestId == nest) nestFolders.push_back(&folder);
  }
  std::vector<vi::SessionTabRecord*> nestTabs;
  for (vi::SessionTabRecord& tab : window.tabs) {
    if (tab.nestId == nest) nestTabs.push_back(&tab);
  }
  if (nestFolders.empty() && nestTabs.empty() && !activePinned) return std::nullopt;

  std::stable_sort(nestFolders.begin(), nestFolders.end(),
                   [](const auto* a, const auto* b) { return a->position < b->position; });
  std::stable_sort(nestTabs.begin(), nestTabs.end(), byPosition);

  std::unordered_map<std::string_view, std::vector<vi::SessionTabRecord*>> byFolderKey;
  // Every folder gets a group up front, even one without tabs, so the lookup with at() below
  // cannot fail. Folders with the same key share one group.
  for (const vi::SessionFolderRecord* folder : nestFolders) byFolderKey.try_emplace(folder->key);

  // Tabs arrive sorted by position, so each group below is too; the sorts are stable throughout.
  std::vector<Entry> looseTabs;
  std::vector<vi::SessionTabRecord*> orphans;
  for (vi::SessionTabRecord* tab : nestTabs) {
    if (!tab->folderKey) {
      looseTabs.push_back({false, tab->position, nullptr, tab, {}, false});
    } else if (const auto folder = byFolderKey.find(*tab->folderKey); folder != byFolderKey.end()) {
      folder->second.push_back(tab);
    } else {
      // The folder key names no folder of this Nest. Such tabs are kept and go to the end of the
      // list, whatever their position.
      orphans.push_back(tab);
    }
  }
  std::vector<Entry> folderEntries;
  folderEntries.reserve(nestFolders.size());
  std::unordered_set<std::string_view> keysGiven;
  for (vi::SessionFolderRecord* folder : nestFolders) {
    // True from the second folder with a given key onward. Each of them receives the same group of
    // tabs as the first.
    const bool shared = !keysGiven.insert(folder->key).second;
    folderEntries.push_back({false, folder->position, folder, nullptr, byFolderKey.at(folder->key), shared});
  }
  // Folders come before loose tabs of the same position: merge with folders winning ties.
  std::vector<Entry> entries;
  entries.reserve(folderEntries.size() + looseTabs.size() + orphans.size());
  // Both inputs are already sorted by position. The merge takes a loose tab first only when its
  // position is strictly smaller, so with a folder at 2 and tabs at 1 and 2 the order is tab,
  // folder, tab.
  std::merge(std::make_move_iterator(folderEntries.begin()), std::make_move_iterator(folderEntries.end()),
             std::make_move_iterator(looseTabs.begin()), std::make_move_iterator(looseTabs.end()),
             std::back_inserter(entries),
             [](const Entry& looseTab, const Entry& folder) { return looseTab.position < folder.position; });
  for (vi::SessionTabRecord* tab : orphans) entries.push_back({true, tab->position, nullptr, tab, {}, false});

  // Must list tabs in the same order in which firstShownTab numbers them, because the index it
  // returns is used on this vector. A tab shared by two folders appears twice in both.
  std::vector<const vi::SessionTabRecord*> sidebarOrder;
  sidebarOrder.reserve(nestTabs.size());
  for (const Entry& entry : entries) {
    if (entry.tab) sidebarOrder.push_back(entry.tab);
    for (const vi::SessionTabRecord* tab : entry.folderTabs) sidebarOrder.push_back(tab);
  }

  // The active key is settled before the records move into the result.
  vi::RestoredList list{std::string(nest), {}, std::move(activePinned)};
  // Choices in order: the pinned copy, the first tab marked active, the first tab the sidebar
  // shows, and at last the first tab even if none is shown. A list with only empty folders and no
  // pinned copy keeps no active key.
  if (!list.activeKey) {
    const auto marked = std::find_if(sidebarOrder.begin(), sidebarOrder.end(),
                                     [](const vi::SessionTabRecord* tab) { return tab->isActive; });
    if (marked != sidebarOrder.end()) {
      list.activeKey = (*marked)->key;
    } else if (const auto shown = firstShownTab(entries, sidebarOrder.size())) {
      list.activeKey = sidebarOrder[*shown]->key;
    } else if (!sidebarOrder.empty()) {
      list.activeKey = sidebarOrder.front()->key;
    }
  }

  // Any record whose key a second folder shares is copied, so every use sees it whole.
  std::unordered_set<const vi::SessionTabRecord*> sharedTabs;
  for (const Entry& entry : entries) {
    if (entry.sharesTabs) sharedTabs.insert(entry.folderTabs.begin(), entry.folderTabs.end());
  }
  list.entries.reserve(entries.size());
  for (Entry& entry : entries) {
    if (!entry.folder) {
      list.entries.push_back({vi::RestoredEntry::Tab{taken(entry.tab, false)}});
      continue;
    }
    std::vector<vi::SessionTabRecord> tabs;
    tabs.reserve(entry.folderTabs.size());
    for (vi::SessionTabRecord* tab : entry.folderTabs) tabs.push_back(taken(tab, sharedTabs.contains(tab)));
    list.entries.push_back({vi::RestoredEntry::Folder{taken(entry.folder, false), std::move(tabs)}});
  }
  return list;
}

// The windows are taken by value because their records are moved into the result. Window order is
// kept, and the lists of each window follow the order of the Nest ids.
std::vector<vi::RestoredWindow> restore_session(std::vector<vi::SessionWindowRecord> windows,
                                                const std::vector<std::string>& nestIds,
                                                const std::optional<std::string>& lastNest,
                                                const std::vector<vi::PinnedTabRecord>& pinned) {
  std::vector<vi::RestoredWindow> restored;
  // Without a Nest there is nothing to put lists in, and the fallback below needs a first id to
  // exist.
  if (nestIds.empty()) return restored;
  const auto exists = [&](const std::string& id) {
    return std::find(nestIds.begin(), nestIds.end(), id) != nestIds.end();
  };
  const std::string& fallback = lastNest && exists(*lastNest) ? *lastNest : nestIds.front();

  restored.reserve(windows.size());
  for (vi::SessionWindowRecord& window : windows) {
    // The copies are built here, ahead of the lists, because restored_list checks the active
    // pinned mark against them.
    vi::RestoredWindow out{window.x, window.y,        window.width, window.height, {}, restoredCopies(window, pinned),
                           {},       window.maximized};
    for (const std::string& nest : nestIds) {
      if (auto list = restored_list(window, nest, out.pinned)) out.lists.push_back(std::move(*list));
    }
    // The saved Nest wins if it still exists, even when it got no list. Otherwise the first list
    // with an active tab decides, and after that the fallback Nest.
    if (window.nestId && exists(*window.nestId)) {
      out.nestId = *window.nestId;
    } else {
      const auto withActive = std::find_if(out.lists.begin(), out.lists.end(),
                                           [](const vi::RestoredList& list) { return list.activeKey.has_value(); });
      out.nestId = withActive != out.lists.end() ? withActive->nestId : fallback;
    }
    restored.push_back(std::move(out));
  }
  return restored;
}

// Picks a place for a reopened tab in the present layout, which may have changed since the indexes
// were noted. A pinned index outranks a folder, and a folder outranks a loose place. Each index is
// cut to the present count, so it can point at most just past the end.
vi::ReopenPlace reopen_place(const std::vector<vi::ListEntry>& entries, const std::optional<std::uint64_t>& folder,
                             std::uint32_t entryIndex, std::uint32_t folderIndex,
                             const std::optional<std::uint32_t>& pinnedIndex, std::uint32_t pinnedCount) {
  if (pinnedIndex) return {vi::ReopenPlace::Pinned{std::min(*pinnedIndex, pinnedCount)}};
  const std::uint32_t n = clampedCount(entries.size());
  if (!folder) return {vi::ReopenPlace::Loose{std::min(entryIndex, n)}};
  for (const vi::ListEntry& entry : entries) {
    const auto* found = std::get_if<vi::ListEntry::Folder>(&entry.value);
    if (found && found->id == *folder) {
      return {vi::ReopenPlace::Folder{found->id, std::min(folderIndex, clampedCount(found->tabs.size()))}};
    }
  }
  // The folder is gone, so the tab becomes loose near where it was, counting its place within the
  // folder from the folder's own. With entry index 3, folder index 2 and 4 entries, the sum 5 is
  // cut to 4, the end of the list.
  return {vi::ReopenPlace::Loose{std::min(saturatingSum(entryIndex, folderIndex), n)}};
}

}  // namespace velmora_core::sessions
