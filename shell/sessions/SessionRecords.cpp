/*
 * Turns the records written to the store into the ones kept for closed windows, and compares and
 * counts records around a write or a restore. The functions hold no state and leave the caller's
 * records as they are. Much of the work turns on a page state's write, which is one of set, keep
 * or clear.
 */
#include "shell/sessions/SessionRecords.hpp"

#include <optional>
#include <utility>
#include <variant>

namespace velmora::sessions {

namespace vi = velmora_interface;

namespace {

std::optional<vi::Bytes> storedState(const vi::StateWrite& write) {
  if (const auto* set = std::get_if<vi::StateWrite::Set>(&write.value)) return set->state;
  return std::nullopt;
}

// A clear counts as touching the state, because it changes what is stored just as a set does.
bool touchesState(const vi::StateWrite& write) { return !std::holds_alternative<vi::StateWrite::Keep>(write.value); }

std::int64_t textLength(const std::optional<std::string>& text) {
  return text ? static_cast<std::int64_t>(text->size()) : 0;
}

// One tab or pinned copy's share of the estimate, and whether it carries state bytes.
template <class Save>
void countEntry(const Save& save, SessionFigures& figures) {
  ++figures.tabs;
  // A tab with a 20-byte address, a 10-byte title and 1000 bytes of state adds 128 + 20 + 10, then
  // 1000: 1158 in all.
  figures.bytes += 128 + textLength(save.url) + static_cast<std::int64_t>(save.title.size());
  if (const auto* set = std::get_if<vi::StateWrite::Set>(&save.state.value)) {
    ++figures.states;
    figures.bytes += static_cast<std::int64_t>(set->state.size());
  }
}

}  // namespace

vi::SessionWindowRecord sessionWindowRecord(const vi::SessionWindowSave& save) {
  // The values go in by position, so their order must match the record's fields. The two empty
  // lists are filled below.
  vi::SessionWindowRecord record{save.x,       save.y, save.width, save.height,      save.nestId,
                                 save.folders, {},     {},         save.activePinned};
  record.maximized = save.maximized;
  record.tabs.reserve(save.tabs.size());
  for (const auto& tab : save.tabs) {
    record.tabs.push_back({tab.key, tab.nestId, tab.folderKey, tab.position, tab.url, tab.title, tab.showsHistory,
                           tab.isActive, storedState(tab.state), tab.heldByDialog});
  }
  record.pinned.reserve(save.pinned.size());
  for (const auto& copy : save.pinned) {
    record.pinned.push_back(
        {copy.key, copy.pinnedKey, copy.url, copy.title, storedState(copy.state), copy.heldByDialog});
  }
  return record;
}

std::vector<vi::SessionWindowSave> withStatesKept(std::vector<vi::SessionWindowSave> records) {
  // Works on the by-value copy, so a caller that passes its records as an lvalue still has their
  // states for the write itself.
  for (auto& window : records) {
    for (auto& tab : window.tabs) tab.state = vi::StateWrite{vi::StateWrite::Keep{}};
    for (auto& copy : window.pinned) copy.state = vi::StateWrite{vi::StateWrite::Keep{}};
  }
  return records;
}

bool writesAnyState(const std::vector<vi::SessionWindowSave>& records) {
  for (const auto& window : records) {
    for (const auto& tab : window.tabs) {
      if (touchesState(tab.state)) return true;
    }
    for (const auto& copy : window.pinned) {
      if (touchesState(copy.state)) return true;
    }
  }
  return false;
}

SessionFigures sessionFigures(const std::vector<vi::SessionWindowSave>& records) {
  SessionFigures figures;
  figures.windows = static_cast<std::int64_t>(records.size());
  for (const auto& window : records) {
    figures.bytes += 64;
    // A window with one folder named in 5 bytes and no tabs comes to 64 + 96 + 5 = 165.
    for (const auto& folder : window.folders) figures.bytes += 96 + static_cast<std::int64_t>(folder.name.size());
    for (const auto& tab : window.tabs) countEntry(tab, figures);
    for (const auto& copy : window.pinned) countEntry(copy, figures);
  }
  return figures;
}

std::int64_t restoredTabCount(const std::vector<vi::RestoredWindow>& windows) {
  std::int64_t count = 0;
  for (const auto& window : windows) {
    count += static_cast<std::int64_t>(window.pinned.size());
    for (const auto& list : window.lists) {
      for (const auto& entry : list.entries) {
        // A folder counts for its tabs and not for itself: one with three tabs beside a loose tab
        // gives 4, and an empty one adds nothing.
        if (const auto* folder = std::get_if<vi::RestoredEntry::Folder>(&entry.value)) {
          count += static_cast<std::int64_t>(folder->tabs.size());
        } else {
          ++count;
        }
      }
    }
  }
  return count;
}

}  // namespace velmora::sessions
