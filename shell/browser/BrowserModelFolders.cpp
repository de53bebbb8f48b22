/*
 * Answers where tabs and folders sit, changes folders, and builds the sidebar's rows and drags.
 * Each nest has its own TabList, whose entries are loose tabs or folders of tabs; pinned copies
 * are kept apart from these lists. Edits first find the nest by id, do nothing if the id is
 * unknown, and then change that nest's list. Rows, drop places and moves work on the current list
 * only.
 */
#include <algorithm>
#include <unordered_map>

#include "shell/browser/BrowserModel.hpp"
#include "shell/browser/CoreAdapters.hpp"
#include "shell/interface/CoreOperations.hpp"

namespace velmora::browser {

namespace vi = velmora_interface;

std::vector<Folder> BrowserModel::folders() const {
  const TabList* current = currentList();
  return current ? current->folders() : std::vector<Folder>{};
}

std::optional<std::string> BrowserModel::nestOfFolder(FolderId id) const {
  // The result of list() is used unchecked, so each name in listOrder_ must have a list.
  for (const auto& nest : listOrder_) {
    if (list(nest)->folderIndex(id)) return nest;
  }
  return std::nullopt;
}

std::optional<Folder> BrowserModel::folder(FolderId id) const {
  const auto nest = nestOfFolder(id);
  if (!nest) return std::nullopt;
  const Folder* found = list(*nest)->findFolder(id);
  return found ? std::optional<Folder>(*found) : std::nullopt;
}

std::optional<FolderId> BrowserModel::folderOfTab(TabId id) const {
  for (const auto& nest : listOrder_) {
    const TabList* each = list(nest);
    // The index counts entries of the list, not tabs within the folder, and the entry it names is
    // a folder.
    if (const auto index = each->folderIndexHolding(id)) return each->entries[*index].folder()->id;
  }
  return std::nullopt;
}

FolderId BrowserModel::newFolder(std::optional<TabId> tab) {
  Folder made = makeFolder();
  // The id is taken now because the folder itself is moved away in the insertion below.
  const FolderId id = made.id;
  std::optional<std::string> nest;
  if (tab) nest = nestOfTab(*tab);
  // The folder goes into the tab's own nest, since moveTabToFolder refuses to cross nests. If the
  // tab has no nest, the folder lands in the current one and stays empty.
  insertFolderAtTop(nest.value_or(nestID_.peek()), std::move(made));
  if (tab) moveTabToFolder(*tab, id);
  return id;
}

void BrowserModel::moveTabToFolder(TabId tab, FolderId folder) {
  const auto tabNest = nestOfTab(tab);
  const auto folderNest = nestOfFolder(folder);
  if (!tabNest || !folderNest || *tabNest != *folderNest) return;
  // Without this check, a tab already in the folder would be taken out and put back at its end.
  if (folderOfTab(tab) == folder) return;
  changeList(*tabNest, [&](TabList& l) {
    // The folder is looked up after the removal, because taking out a loose tab can shift the
    // entries and leave an earlier pointer wrong.
    TabRef moving = l.removeTab(tab);
    if (Folder* target = l.findFolder(folder); moving && target) target->tabs.push_back(std::move(moving));
  });
}

void BrowserModel::removeFromFolder(TabId tab) {
  const auto nest = nestOfTab(tab);
  if (!nest) return;
  const auto index = list(*nest)->folderIndexHolding(tab);
  if (!index) return;
  takeTabOutOfFolder(*nest, tab, *index);
}

void BrowserModel::renameFolder(FolderId id, const std::string& typed) {
  const auto nest = nestOfFolder(id);
  if (!nest) return;
  const Folder* found = list(*nest)->findFolder(id);
  if (!found) return;
  std::string name = velmora::core::folderName(typed, found->name);
  // The core picks the name from the typed text and the old name; if that gives the old name
  // again, the list is left alone.
  if (name == found->name) return;
  setFolderName(*nest, id, std::move(name));
}

void BrowserModel::deleteFolder(FolderId id) {
  const auto nest = nestOfFolder(id);
  if (!nest) return;
  const auto index = list(*nest)->folderIndex(id);
  if (!index) return;
  // This is a copy rather than a reference into the list, so it stays whole however dissolveFolder
  // edits the entries.
  const Folder dissolved = *list(*nest)->entries[*index].folder();
  dissolveFolder(*nest, *index, dissolved);
}

// ---- Sidebar rows and drags.

std::vector<BrowserModel::Row> BrowserModel::rows() const {
  std::vector<Row> out;
  // Pinned copies come first, and are shown even when there is no current list.
  for (const auto& copy : pinnedCopies()) out.emplace_back().value.emplace<Row::Pinned>(Row::Pinned{copy});
  const TabList* current = currentList();
  if (!current) return out;
  // The core answers ids; one pass over the list finds each id's tab or folder.
  std::unordered_map<TabId, const TabRef*> tabsById;
  // Both maps hold pointers into the current list, which stays unchanged until the rows are built;
  // the rows themselves take copies.
  std::unordered_map<FolderId, const Folder*> foldersById;
  for (const auto& entry : current->entries) {
    if (const auto* f = entry.folder()) {
      foldersById.emplace(f->id, f);
      for (const auto& t : f->tabs) tabsById.emplace(t->id, &t);
    } else {
      tabsById.emplace((*entry.tab())->id, entry.tab());
    }
  }
  // The core decides which rows show and in what order. An id it returns that is in neither map is
  // skipped.
  const auto shown = shownRowsOfList(current->items(), current->activeTabID);
  out.reserve(out.size() + shown.size());
  for (const auto& row : shown) {
    if (const auto* f = std::get_if<ListRow::Folder>(&row.value)) {
      if (auto found = foldersById.find(f->id); found != foldersById.end()) {
        out.emplace_back().value.emplace<Row::FolderRow>(Row::FolderRow{*found->second});
      }
    } else {
      const auto& t = std::get<ListRow::Tab>(row.value);
      if (auto found = tabsById.find(t.id); found != tabsById.end()) {
        Row::TabRow tabRow;
        tabRow.tab = *found->second;
        tabRow.indented = t.indented;
        out.emplace_back().value.emplace<Row::TabRow>(std::move(tabRow));
      }
    }
  }
  return out;
}

std::vector<DropTarget> BrowserModel::dropPlaces(const DragItem& item) const {
  const TabList* current = currentList();
  const TabList empty;
  const TabList& shownList = current ? *current : empty;
  vi::DragSource source{vi::DragSource::Folder{}};
  std::vector<TabId> pinned = pinnedIDs();
  if (const auto* dragged = std::get_if<DragItem::Tab>(&item.value)) {
    // A pinned copy has to be named here as well, since canPin answers false for a tab that is
    // already pinned.
    source = vi::DragSource{vi::DragSource::Tab{isPinnedCopy(dragged->id) || canPin(dragged->id)}};
    // The dragged tab is left out of the pinned ids, and itemsWithout leaves the item out of the
    // list, so the places are worked out as if it had been lifted away.
    std::erase(pinned, dragged->id);
  }
  return velmora::core::dropPlaces(shownList.itemsWithout(item), pinned, shownList.activeTabID, source);
}

// Loose places count entries, with a folder as one, and the item itself is still counted. With
// entries A, folder F holding B and C, then D, the place of C is index 1 in F, and that of D is
// loose index 2.
std::optional<DropPlace> BrowserModel::currentPlace(const DragItem& item) const {
  const TabList* current = currentList();
  if (const auto* dragged = std::get_if<DragItem::Folder>(&item.value)) {
    if (!current) return std::nullopt;
    const auto index = current->folderIndex(dragged->id);
    if (!index) return std::nullopt;
    return DropPlace{DropPlace::Loose{static_cast<std::uint32_t>(*index)}};
  }
  const TabId id = std::get<DragItem::Tab>(item.value).id;
  const auto& copies = pinnedCopies();
  for (std::size_t i = 0; i < copies.size(); ++i) {
    if (copies[i]->id == id) return DropPlace{DropPlace::Pinned{static_cast<std::uint32_t>(i)}};
  }
  if (!current) return std::nullopt;
  for (std::size_t i = 0; i < current->entries.size(); ++i) {
    const Entry& entry = current->entries[i];
    if (const auto* f = entry.folder()) {
      for (std::size_t j = 0; j < f->tabs.size(); ++j) {
        if (f->tabs[j]->id == id) return DropPlace{DropPlace::InFolder{f->id, static_cast<std::uint32_t>(j)}};
      }
    } else if ((*entry.tab())->id == id) {
      return DropPlace{DropPlace::Loose{static_cast<std::uint32_t>(i)}};
    }
  }
  return std::nullopt;
}

bool BrowserModel::moveItem(const DragItem& item, const DropPlace& place) {
  const TabList* current = currentList();
  if (!current) return false;
  const auto before = current->items();
  // The move is tried on a copy, so a refusal further down leaves the real list as it was.
  TabList edited = *current;
  if (const auto* dragged = std::get_if<DragItem::Folder>(&item.value)) {
    // A folder can only land among the loose entries, never inside another folder or among the
    // pinned copies.
    const auto* loose = std::get_if<DropPlace::Loose>(&place.value);
    if (!loose) return false;
    const auto index = edited.folderIndex(dragged->id);
    if (!index) return false;
    Entry moving = std::move(edited.entries[*index]);
    edited.entries.erase(edited.entries.begin() + static_cast<std::ptrdiff_t>(*index));
    // The index counts the entries without the moved folder: in F, A, B, moving F to 1 leaves A, B
    // and gives A, F, B. An index past the end puts it last.
    const auto at = std::min<std::size_t>(loose->index, edited.entries.size());
    edited.entries.insert(edited.entries.begin() + static_cast<std::ptrdiff_t>(at), std::move(moving));
  } else {
    const TabId id = std::get<DragItem::Tab>(item.value).id;
    if (std::holds_alternative<DropPlace::Pinned>(place.value)) return false;
    if (const auto* inFolder = std::get_if<DropPlace::InFolder>(&place.value);
        inFolder && !edited.findFolder(inFolder->folder)) {
      return false;
    }
    TabRef moving = edited.removeTab(id);
    if (!moving) return false;
    edited.insertAt(std::move(moving), place);
  }
  // A drop onto the item's own place ends here, with no change to the list and false as the
  // answer.
  if (edited.items() == before) return false;
  // Only the entries are taken over, so the real list's other fields, such as its active tab, are
  // not overwritten from the copy.
  changeList(nestID_.peek(), [&](TabList& l) { l.entries = std::move(edited.entries); });
  return true;
}

// ---- Pinned copies.

bool BrowserModel::canPin(TabId id) const {
  if (isPinnedCopy(id) || !nestOfTab(id)) return false;
  const auto url = pageURL(id);
  return url && !url->isFile();
}

}  // namespace velmora::browser
