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

std::uint32_t saturatingSum(std::uint32_t a, std::uint32_t b) { return a > maxIndex - b ? maxIndex : a + b; }

// The copies of the app's pinned tabs, each from the window's first saved copy of it when there is one.
std::vector<vi::RestoredCopy> restoredCopies(const vi::SessionWindowRecord& window,
                                             const std::vector<vi::PinnedTabRecord>& pinned) {
  std::unordered_map<std::string_view, const vi::SessionPinnedRecord*> firstSaved;
  for (const vi::SessionPinnedRecord& saved : window.pinned) firstSaved.try_emplace(saved.pinnedKey, &saved);

  std::vector<vi::RestoredCopy> copies;
  std::unordered_set<std::string_view> seen;
  for (const vi::PinnedTabRecord& tab : pinned) {
    if (!seen.insert(tab.key).second) continue;
    if (const auto found = firstSaved.find(tab.key); found != firstSaved.end()) {
      const vi::SessionPinnedRecord& saved = *found->second;
      copies.push_back({tab.key, saved.key, saved.url, saved.title, saved.state});
    } else {
      copies.push_back({tab.key, std::nullopt, tab.url, tab.title, std::nullopt});
    }
  }
  return copies;
}

struct Entry {
  bool orphan;
  std::uint32_t position;
  const vi::SessionFolderRecord* folder;  // null for a loose tab
  const vi::SessionTabRecord* tab;        // null for a folder
  std::vector<const vi::SessionTabRecord*> folderTabs;
};

bool byPosition(const vi::SessionTabRecord* a, const vi::SessionTabRecord* b) { return a->position < b->position; }

// The key of the tab that the sidebar shows first when no tab is marked active: tabs and folders get
// distinct stand-in ids, a tab's id being its index in sidebar order.
std::optional<std::size_t> firstShownTab(const std::vector<Entry>& entries, std::size_t tabCount) {
  std::vector<vi::ListEntry> list;
  list.reserve(entries.size());
  std::uint64_t tabIndex = 0;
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
  const auto shown = folders::shown_tabs(list, std::nullopt);
  if (shown.empty()) return std::nullopt;
  return static_cast<std::size_t>(shown.front());
}

}  // namespace

std::optional<vi::RestoredList> restored_list(const vi::SessionWindowRecord& window, std::string_view nest,
                                              const std::vector<vi::RestoredCopy>& copies) {
  std::optional<std::string> activePinned;
  for (const vi::SessionActivePinned& mark : window.activePinned) {
    if (mark.nestId != nest) continue;
    const bool restored = std::any_of(copies.begin(), copies.end(),
                                      [&](const vi::RestoredCopy& copy) { return copy.key == mark.copyKey; });
    if (restored) activePinned = mark.copyKey;
    break;
  }

  std::vector<const vi::SessionFolderRecord*> nestFolders;
  for (const vi::SessionFolderRecord& folder : window.folders) {
    if (folder.nestId == nest) nestFolders.push_back(&folder);
  }
  std::vector<const vi::SessionTabRecord*> nestTabs;
  for (const vi::SessionTabRecord& tab : window.tabs) {
    if (tab.nestId == nest) nestTabs.push_back(&tab);
  }
  if (nestFolders.empty() && nestTabs.empty() && !activePinned) return std::nullopt;

  std::stable_sort(nestFolders.begin(), nestFolders.end(),
                   [](const auto* a, const auto* b) { return a->position < b->position; });
  std::stable_sort(nestTabs.begin(), nestTabs.end(), byPosition);

  std::unordered_map<std::string_view, std::vector<const vi::SessionTabRecord*>> byFolderKey;
  for (const vi::SessionFolderRecord* folder : nestFolders) byFolderKey.try_emplace(folder->key);

  // Tabs arrive sorted by position, so each group below is too; the sorts are stable throughout.
  std::vector<Entry> entries;
  entries.reserve(nestFolders.size() + nestTabs.size());
  std::vector<const vi::SessionTabRecord*> orphans;
  for (const vi::SessionTabRecord* tab : nestTabs) {
    if (!tab->folderKey) {
      entries.push_back({false, tab->position, nullptr, tab, {}});
    } else if (const auto folder = byFolderKey.find(*tab->folderKey); folder != byFolderKey.end()) {
      folder->second.push_back(tab);
    } else {
      orphans.push_back(tab);
    }
  }
  std::vector<Entry> folderEntries;
  folderEntries.reserve(nestFolders.size());
  for (const vi::SessionFolderRecord* folder : nestFolders) {
    folderEntries.push_back({false, folder->position, folder, nullptr, byFolderKey.at(folder->key)});
  }
  // Folders come before loose tabs of the same position: merge with folders winning ties.
  std::vector<Entry> regular;
  regular.reserve(folderEntries.size() + entries.size());
  std::merge(std::make_move_iterator(folderEntries.begin()), std::make_move_iterator(folderEntries.end()),
             std::make_move_iterator(entries.begin()), std::make_move_iterator(entries.end()),
             std::back_inserter(regular),
             [](const Entry& looseTab, const Entry& folder) { return looseTab.position < folder.position; });
  for (const vi::SessionTabRecord* tab : orphans) regular.push_back({true, tab->position, nullptr, tab, {}});

  vi::RestoredList list{std::string(nest), {}, std::move(activePinned)};
  std::vector<const vi::SessionTabRecord*> sidebarOrder;
  list.entries.reserve(regular.size());
  for (const Entry& entry : regular) {
    if (entry.folder) {
      std::vector<vi::SessionTabRecord> tabs;
      tabs.reserve(entry.folderTabs.size());
      for (const vi::SessionTabRecord* tab : entry.folderTabs) {
        tabs.push_back(*tab);
        sidebarOrder.push_back(tab);
      }
      list.entries.push_back({vi::RestoredEntry::Folder{*entry.folder, std::move(tabs)}});
    } else {
      list.entries.push_back({vi::RestoredEntry::Tab{*entry.tab}});
      sidebarOrder.push_back(entry.tab);
    }
  }

  if (!list.activeKey) {
    const auto marked = std::find_if(sidebarOrder.begin(), sidebarOrder.end(),
                                     [](const vi::SessionTabRecord* tab) { return tab->isActive; });
    if (marked != sidebarOrder.end()) {
      list.activeKey = (*marked)->key;
    } else if (const auto shown = firstShownTab(regular, sidebarOrder.size())) {
      list.activeKey = sidebarOrder[*shown]->key;
    } else if (!sidebarOrder.empty()) {
      list.activeKey = sidebarOrder.front()->key;
    }
  }
  return list;
}

std::vector<vi::RestoredWindow> restore_session(const std::vector<vi::SessionWindowRecord>& windows,
                                                const std::vector<std::string>& nestIds,
                                                const std::optional<std::string>& lastNest,
                                                const std::vector<vi::PinnedTabRecord>& pinned) {
  std::vector<vi::RestoredWindow> restored;
  if (nestIds.empty()) return restored;
  const auto exists = [&](const std::string& id) {
    return std::find(nestIds.begin(), nestIds.end(), id) != nestIds.end();
  };
  const std::string& fallback = lastNest && exists(*lastNest) ? *lastNest : nestIds.front();

  restored.reserve(windows.size());
  for (const vi::SessionWindowRecord& window : windows) {
    vi::RestoredWindow out{window.x, window.y, window.width, window.height, {}, restoredCopies(window, pinned), {}};
    for (const std::string& nest : nestIds) {
      if (auto list = restored_list(window, nest, out.pinned)) out.lists.push_back(std::move(*list));
    }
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
  return {vi::ReopenPlace::Loose{std::min(saturatingSum(entryIndex, folderIndex), n)}};
}

}  // namespace velmora_core::sessions
