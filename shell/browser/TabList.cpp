/*
 * Searches and edits a sidebar list in which an entry is either a loose tab or a folder of tabs.
 * Lookups scan the entries by id and stop at the first match, so edits have no index to keep in
 * step. listItems and itemsWithout reduce the same entries to ids for the core. insertAt reads its
 * index against the list as it stands at the call, so a tab removed beforehand has already shifted
 * the places behind it.
 */
#include "shell/browser/TabList.hpp"

#include <algorithm>

namespace velmora::browser {

namespace {

// Relies on an entry without a folder holding a tab, as do the scans below that dereference tab()
// directly.
ListItem itemOf(const Entry& entry) {
  if (const auto* folder = entry.folder()) {
    ListItem::Folder item{folder->id, folder->isOpen, {}};
    item.tabs.reserve(folder->tabs.size());
    for (const auto& tab : folder->tabs) item.tabs.push_back(tab->id);
    return ListItem{item};
  }
  return ListItem{ListItem::Tab{(*entry.tab())->id}};
}

}  // namespace

std::vector<ListItem> listItems(const std::vector<Entry>& entries) {
  std::vector<ListItem> items;
  items.reserve(entries.size());
  for (const auto& entry : entries) items.push_back(itemOf(entry));
  return items;
}

std::vector<TabRef> TabList::tabs() const {
  std::vector<TabRef> out;
  out.reserve(entries.size());
  for (const auto& entry : entries) {
    if (const auto* folder = entry.folder()) {
      // Copies shared pointers, so the caller holds the same Tab objects and can keep them through
      // later edits of the list.
      out.insert(out.end(), folder->tabs.begin(), folder->tabs.end());
    } else {
      out.push_back(*entry.tab());
    }
  }
  return out;
}

std::vector<Folder> TabList::folders() const {
  std::vector<Folder> out;
  for (const auto& entry : entries) {
    if (const auto* folder = entry.folder()) out.push_back(*folder);
  }
  return out;
}

std::vector<ListItem> TabList::items() const { return listItems(entries); }

std::optional<std::size_t> TabList::folderIndex(FolderId id) const {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (const auto* folder = entries[i].folder(); folder && folder->id == id) return i;
  }
  return std::nullopt;
}

std::optional<std::size_t> TabList::folderIndexHolding(TabId id) const {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const auto* folder = entries[i].folder();
    if (!folder) continue;
    for (const auto& tab : folder->tabs) {
      if (tab->id == id) return i;
    }
  }
  return std::nullopt;
}

TabRef TabList::findTab(TabId id) const {
  for (const auto& entry : entries) {
    if (const auto* folder = entry.folder()) {
      for (const auto& tab : folder->tabs) {
        if (tab->id == id) return tab;
      }
    } else if ((*entry.tab())->id == id) {
      return *entry.tab();
    }
  }
  return nullptr;
}

// The pointer leads to the folder held by the entry, so use it before entries are inserted or
// erased.
Folder* TabList::findFolder(FolderId id) {
  const auto index = folderIndex(id);
  return index ? entries[*index].folder() : nullptr;
}

const Folder* TabList::findFolder(FolderId id) const {
  const auto index = folderIndex(id);
  return index ? entries[*index].folder() : nullptr;
}

TabRef TabList::removeTab(TabId id) {
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (auto* folder = it->folder()) {
      auto found =
          std::find_if(folder->tabs.begin(), folder->tabs.end(), [id](const TabRef& t) { return t->id == id; });
      if (found != folder->tabs.end()) {
        // Copied before the erase, which invalidates the iterator.
        TabRef tab = *found;
        folder->tabs.erase(found);
        return tab;
      }
    } else if ((*it->tab())->id == id) {
      TabRef tab = *it->tab();
      // Erasing inside the loop works because the method returns before the iterator is used
      // again.
      entries.erase(it);
      return tab;
    }
  }
  return nullptr;
}

void TabList::insertAfter(TabRef tab, TabId other) {
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    if (auto* folder = it->folder()) {
      auto found =
          std::find_if(folder->tabs.begin(), folder->tabs.end(), [other](const TabRef& t) { return t->id == other; });
      if (found != folder->tabs.end()) {
        // In a folder [a, b, c] with b as the other tab, the result is [a, b, new, c].
        folder->tabs.insert(found + 1, std::move(tab));
        return;
      }
    } else if ((*it->tab())->id == other) {
      entries.insert(it + 1, Entry{std::move(tab)});
      return;
    }
  }
  // The tab is still unmoved here, because both branches that move it return.
  entries.push_back(Entry{std::move(tab)});
}

bool TabList::insertAt(TabRef tab, const DropPlace& place) {
  if (const auto* loose = std::get_if<DropPlace::Loose>(&place.value)) {
    // With 3 entries an index of 9 becomes 3, the end; an iterator past the end would be undefined
    // behaviour.
    const auto index = std::min<std::size_t>(loose->index, entries.size());
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(index), Entry{std::move(tab)});
    return true;
  }
  if (const auto* inFolder = std::get_if<DropPlace::InFolder>(&place.value)) {
    Folder* folder = findFolder(inFolder->folder);
    // Checked before the tab is moved, so a refused drop leaves the list untouched.
    if (!folder) return false;
    const auto index = std::min<std::size_t>(inFolder->index, folder->tabs.size());
    folder->tabs.insert(folder->tabs.begin() + static_cast<std::ptrdiff_t>(index), std::move(tab));
    return true;
  }
  return false;
}

std::vector<ListItem> TabList::itemsWithout(const DragItem& item) const {
  std::vector<ListItem> out;
  out.reserve(entries.size());
  if (const auto* folder = std::get_if<DragItem::Folder>(&item.value)) {
    for (const auto& entry : entries) {
      // Skipping the folder's entry leaves out its tabs as well.
      if (const auto* f = entry.folder(); f && f->id == folder->id) continue;
      out.push_back(itemOf(entry));
    }
    return out;
  }
  const TabId dragged = std::get<DragItem::Tab>(item.value).id;
  for (const auto& entry : entries) {
    if (const auto* tab = entry.tab(); tab && (*tab)->id == dragged) continue;
    ListItem listItem = itemOf(entry);
    // The folder stays in the result even when this empties it: tabs [4] without 4 gives a folder
    // with no tabs.
    if (auto* f = std::get_if<ListItem::Folder>(&listItem.value)) std::erase(f->tabs, dragged);
    out.push_back(std::move(listItem));
  }
  return out;
}

}  // namespace velmora::browser
