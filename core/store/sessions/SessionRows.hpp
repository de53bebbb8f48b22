/*
 * Value records for a saved session as it is read back: a window row owns its folders, tabs,
 * pinned copies and active choices. The window number is not part of any row, since the order of
 * the window vector stands for it. Saving goes the other way with the interface's records, aliased
 * at the end.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "interface/types/SessionRecords.hpp"

namespace velmora_store::sessions {

// Store::session fills this by position from its SELECT, so the member order must match the column
// order there.
struct SessionFolderRow {
  std::string key;
  std::string nest_id;
  std::uint32_t position = 0;
  std::string name;
  bool is_open = false;
  friend bool operator==(const SessionFolderRow&, const SessionFolderRow&) = default;
};

// Filled by position as well; a new member belongs at the place its column has in the query.
struct SessionTabRow {
  std::string key;
  std::string nest_id;
  // None for a tab outside any folder; such tabs are read before the foldered ones of their nest.
  std::optional<std::string> folder_key;
  std::uint32_t position = 0;
  std::optional<std::string> url;
  std::string title;
  bool shows_history = false;
  bool is_active = false;
  std::vector<std::uint8_t> state;
  bool held_by_dialog = false;
  friend bool operator==(const SessionTabRow&, const SessionTabRow&) = default;
};

struct SessionPinnedRow {
  std::string key;
  // Names the row in pinned_tabs, while key names this window's copy of it.
  std::string pinned_key;
  std::optional<std::string> url;
  std::string title;
  std::vector<std::uint8_t> state;
  bool held_by_dialog = false;
  friend bool operator==(const SessionPinnedRow&, const SessionPinnedRow&) = default;
};

struct SessionActivePinned {
  std::string nest_id;
  std::string copy_key;
  friend bool operator==(const SessionActivePinned&, const SessionActivePinned&) = default;
};

struct SessionWindowRow {
  double x = 0, y = 0, width = 0, height = 0;
  // None when the nest was unknown at the time of the save.
  std::optional<std::string> nest_id;
  std::vector<SessionFolderRow> folders;
  std::vector<SessionTabRow> tabs;
  std::vector<SessionPinnedRow> pinned;
  std::vector<SessionActivePinned> active_pinned;
  bool maximized = false;
  friend bool operator==(const SessionWindowRow&, const SessionWindowRow&) = default;
};

// The input of a save is the interface's own records: tabs and copies say with their state write
// what happens to their stored page state.
using StateWrite = velmora_interface::StateWrite;
using SessionTabSave = velmora_interface::SessionTabSave;
using SessionPinnedSave = velmora_interface::SessionPinnedSave;
using SessionWindowSave = velmora_interface::SessionWindowSave;

}  // namespace velmora_store::sessions
