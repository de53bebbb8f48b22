// The saved-session operations of the storage engine.
#include <set>

#include "core/store/store/Attempt.hpp"
#include "core/store/store/Store.hpp"

namespace velmora_store::store {

namespace {

using namespace velmora_store::sessions;

// Leaves out state, so an upsert using this list alone keeps the page state already stored. The
// statements below are built from it at start-up, and initialization runs from top to bottom, so
// it must stay above them.
const std::string kTabUpdates =
    "window = excluded.window, nest_id = excluded.nest_id, folder_key = excluded.folder_key, position = "
    "excluded.position, url = excluded.url, title = excluded.title, shows_history = excluded.shows_history, "
    "is_active = excluded.is_active, held_by_dialog = excluded.held_by_dialog";
const std::string kCopyUpdates =
    "window = excluded.window, pinned_key = excluded.pinned_key, url = excluded.url, title = excluded.title, "
    "held_by_dialog = excluded.held_by_dialog";

// Selecting from nests yields one row or none, so a tab of an unknown nest writes nothing instead
// of failing on the foreign key. The WHERE also keeps SQLite from reading ON CONFLICT as part of a
// join. A tab stored for the first time gets the column's default state.
const std::string kTabKeepingState =
    "INSERT INTO session_tabs (key, window, nest_id, folder_key, position, url, title, shows_history, is_active, "
    "held_by_dialog) SELECT ?1, ?2, id, ?4, ?5, ?6, ?7, ?8, ?9, ?10 FROM nests WHERE id = ?3 ON CONFLICT (key) DO "
    "UPDATE SET " +
    kTabUpdates;
// Same numbering as above plus ?11 for the state, which replaces the stored one on a conflict.
const std::string kTabWithState =
    "INSERT INTO session_tabs (key, window, nest_id, folder_key, position, url, title, shows_history, is_active, "
    "held_by_dialog, state) SELECT ?1, ?2, id, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11 FROM nests WHERE id = ?3 ON CONFLICT "
    "(key) DO UPDATE SET " +
    kTabUpdates + ", state = excluded.state";
// Follows the tab pattern with pinned_tabs as the source, so a copy whose pinned tab is gone
// writes nothing.
const std::string kCopyKeepingState =
    "INSERT INTO session_pinned (key, window, pinned_key, url, title, held_by_dialog) SELECT ?1, ?2, key, ?4, ?5, ?6 "
    "FROM pinned_tabs WHERE key = ?3 ON CONFLICT (key) DO UPDATE SET " +
    kCopyUpdates;
const std::string kCopyWithState =
    "INSERT INTO session_pinned (key, window, pinned_key, url, title, held_by_dialog, state) SELECT ?1, ?2, key, ?4, "
    "?5, ?6, ?7 FROM pinned_tabs WHERE key = ?3 ON CONFLICT (key) DO UPDATE SET " +
    kCopyUpdates + ", state = excluded.state";

// The bytes a save writes, or none when the stored state is kept.
std::optional<std::span<const std::uint8_t>> stateBytes(const StateWrite& write) {
  // The span borrows the record's bytes, so it must not outlive the record being saved.
  if (const auto* set = std::get_if<StateWrite::Set>(&write.value)) return std::span<const std::uint8_t>(set->state);
  // An empty span is still a value: it sends the caller to the statement that overwrites the
  // state, whereas nullopt leaves the state alone.
  if (std::holds_alternative<StateWrite::Clear>(write.value)) return std::span<const std::uint8_t>();
  return std::nullopt;
}

std::set<std::string> keysOf(sql::Connection& db, const std::string& text) {
  auto st = prepared(db, text);
  std::set<std::string> keys;
  while (must(st->step())) keys.insert(must(st->text(0)));
  return keys;
}

// Upserts the tab under window number w and strikes its key from oldKeys, the set of rows the save
// will delete at the end. Updating in place is what lets a tab keep its stored state without the
// caller handing it over again.
void saveTab(sql::Connection& db, const SessionTabSave& tab, std::int64_t w, std::set<std::string>& oldKeys) {
  const auto bytes = stateBytes(tab.state);
  std::int64_t written = 0;
  if (bytes) {
    written = execute(db, kTabWithState, tab.key, w, tab.nestId, tab.folderKey, tab.position, tab.url, tab.title,
                      tab.showsHistory, tab.isActive, tab.heldByDialog, Blob{*bytes});
  } else {
    written = execute(db, kTabKeepingState, tab.key, w, tab.nestId, tab.folderKey, tab.position, tab.url, tab.title,
                      tab.showsHistory, tab.isActive, tab.heldByDialog);
  }
  // When the nest is unknown nothing was written, so the key stays in the set and an older row of
  // this tab is removed too.
  if (written > 0) oldKeys.erase(tab.key);
}

// The counterpart of saveTab for pinned copies, with the pinned tab in the role of the nest.
void saveCopy(sql::Connection& db, const SessionPinnedSave& copy, std::int64_t w, std::set<std::string>& oldKeys) {
  const auto bytes = stateBytes(copy.state);
  std::int64_t written = 0;
  if (bytes) {
    written =
        execute(db, kCopyWithState, copy.key, w, copy.pinnedKey, copy.url, copy.title, copy.heldByDialog, Blob{*bytes});
  } else {
    written = execute(db, kCopyKeepingState, copy.key, w, copy.pinnedKey, copy.url, copy.title, copy.heldByDialog);
  }
  if (written > 0) oldKeys.erase(copy.key);
}

// The window a row belongs to, or none when no stored window has its number.
SessionWindowRow* windowOf(std::vector<std::pair<std::int64_t, SessionWindowRow>>& windows, std::int64_t number) {
  // The pointer goes into the vector, so it holds only while no window is added; session() reads
  // all windows before its first lookup.
  for (auto& [position, row] : windows) {
    if (position == number) return &row;
  }
  return nullptr;
}

}  // namespace

// Makes the stored session match the given windows within one transaction. Windows, folders and
// active choices are deleted and written anew; tabs and copies are upserted, because deleting them
// first would lose the state a save may ask to keep.
StoreResult<void> Store::save_session(const std::vector<SessionWindowSave>& windows) {
  return attempt([&] {
    transact(*db_, [&] {
      execute(*db_, "DELETE FROM session_windows");
      execute(*db_, "DELETE FROM session_folders");
      execute(*db_, "DELETE FROM session_active_pinned");
      // Must be read before the loop. With a, b and c stored and a, c and d saved, a and c are
      // struck out, erasing d does nothing, and b is left to be deleted.
      auto oldTabs = keysOf(*db_, "SELECT key FROM session_tabs");
      auto oldCopies = keysOf(*db_, "SELECT key FROM session_pinned");

      for (std::size_t index = 0; index < windows.size(); ++index) {
        const auto& window = windows[index];
        // The index becomes the stored position and the number that ties the other rows to the
        // window.
        const auto w = static_cast<std::int64_t>(index);
        // The subselect gives NULL for an unknown nest, so the window itself is still saved,
        // unlike folders and tabs, which are skipped in that case.
        execute(
            *db_,
            "INSERT INTO session_windows (position, x, y, width, height, nest_id, maximized) VALUES (?1, ?2, ?3, ?4, "
            "?5, (SELECT id FROM nests WHERE id = ?6), ?7)",
            w, window.x, window.y, window.width, window.height, window.nestId, window.maximized);
        for (const auto& folder : window.folders) {
          // A plain insert: a folder key given twice breaks the primary key and fails the save,
          // while a repeated tab key just updates the row again.
          execute(*db_,
                  "INSERT INTO session_folders (key, window, nest_id, position, name, is_open) SELECT ?1, ?2, id, ?4, "
                  "?5, ?6 FROM nests WHERE id = ?3",
                  folder.key, w, folder.nestId, folder.position, folder.name, folder.isOpen);
        }
        for (const auto& tab : window.tabs) saveTab(*db_, tab, w, oldTabs);
        for (const auto& copy : window.pinned) saveCopy(*db_, copy, w, oldCopies);
        // Runs after the copies of this window, because the insert looks the copy up in
        // session_pinned under this window's number. A choice naming a copy saved in another
        // window matches no row and is left out.
        for (const auto& active : window.activePinned) {
          execute(*db_,
                  "INSERT INTO session_active_pinned (window, nest_id, copy_key) SELECT ?1, nests.id, "
                  "session_pinned.key FROM nests, session_pinned WHERE nests.id = ?2 AND session_pinned.key = ?3 AND "
                  "session_pinned.window = ?1",
                  w, active.nestId, active.copyKey);
        }
      }
      // What remains are rows that this save did not write.
      for (const auto& key : oldTabs) execute(*db_, "DELETE FROM session_tabs WHERE key = ?1", key);
      for (const auto& key : oldCopies) execute(*db_, "DELETE FROM session_pinned WHERE key = ?1", key);
    });
  });
}

// Reads the five tables in one transaction so that they belong to the same save. Windows come
// first; each later row is attached through its window number, and a row whose number matches no
// window is skipped.
StoreResult<std::vector<SessionWindowRow>> Store::session() {
  return attempt([&] {
    return transact(*db_, [&] {
      // Keeps each window's number beside its row, because the row type has no field for it.
      std::vector<std::pair<std::int64_t, SessionWindowRow>> windows;
      {
        auto st = prepared(
            *db_, "SELECT position, x, y, width, height, nest_id, maximized FROM session_windows ORDER BY position");
        while (must(st->step())) {
          SessionWindowRow row;
          row.x = must(st->real(1));
          row.y = must(st->real(2));
          row.width = must(st->real(3));
          row.height = must(st->real(4));
          row.nest_id = must(st->optionalText(5));
          row.maximized = must(st->boolean(6));
          windows.emplace_back(must(st->int64(0)), std::move(row));
        }
      }
      {
        // The key at the end of the ordering settles equal positions, so the result order is the
        // same on each read.
        auto st = prepared(*db_,
                           "SELECT window, key, nest_id, position, name, is_open FROM session_folders ORDER BY window, "
                           "nest_id, position, key");
        while (must(st->step())) {
          SessionFolderRow folder{must(st->text(1)), must(st->text(2)), must(st->uint32(3)), must(st->text(4)),
                                  must(st->boolean(5))};
          if (auto* window = windowOf(windows, must(st->int64(0)))) window->folders.push_back(std::move(folder));
        }
      }
      {
        // folder_key IS NOT NULL is 0 for loose tabs and 1 for foldered ones, so the loose tabs of
        // a nest come first, by position. The foldered ones follow, grouped by folder key and not
        // by the folder's own position.
        auto st = prepared(*db_,
                           "SELECT window, key, nest_id, folder_key, position, url, title, shows_history, is_active, "
                           "state, held_by_dialog FROM session_tabs ORDER BY window, nest_id, folder_key IS NOT NULL, "
                           "folder_key, position, key");
        while (must(st->step())) {
          SessionTabRow tab{must(st->text(1)),    must(st->text(2)),         must(st->optionalText(3)),
                            must(st->uint32(4)),  must(st->optionalText(5)), must(st->text(6)),
                            must(st->boolean(7)), must(st->boolean(8)),      must(st->blob(9)),
                            must(st->boolean(10))};
          if (auto* window = windowOf(windows, must(st->int64(0)))) window->tabs.push_back(std::move(tab));
        }
      }
      {
        // Copies have no position of their own, so the join supplies the pinned tab's position to
        // sort by.
        auto st = prepared(*db_,
                           "SELECT copy.window, copy.key, copy.pinned_key, copy.url, copy.title, copy.state, "
                           "copy.held_by_dialog FROM session_pinned AS copy JOIN pinned_tabs AS pinned ON pinned.key = "
                           "copy.pinned_key ORDER BY copy.window, pinned.position, copy.key");
        while (must(st->step())) {
          SessionPinnedRow copy{must(st->text(1)), must(st->text(2)), must(st->optionalText(3)),
                                must(st->text(4)), must(st->blob(5)), must(st->boolean(6))};
          if (auto* window = windowOf(windows, must(st->int64(0)))) window->pinned.push_back(std::move(copy));
        }
      }
      {
        auto st =
            prepared(*db_, "SELECT window, nest_id, copy_key FROM session_active_pinned ORDER BY window, nest_id");
        while (must(st->step())) {
          SessionActivePinned active{must(st->text(1)), must(st->text(2))};
          if (auto* window = windowOf(windows, must(st->int64(0)))) window->active_pinned.push_back(std::move(active));
        }
      }
      // The numbers have done their work; the vector keeps the windows in position order.
      std::vector<SessionWindowRow> rows;
      rows.reserve(windows.size());
      for (auto& [position, row] : windows) rows.push_back(std::move(row));
      return rows;
    });
  });
}

// Empties the session tables but leaves pinned_tabs, which is not part of a session. Active
// choices go before the copies they refer to.
StoreResult<void> Store::clear_session() {
  return attempt([&] {
    transact(*db_, [&] {
      must(db_->executeBatch(
          "DELETE FROM session_active_pinned; DELETE FROM session_pinned; DELETE FROM session_tabs; DELETE FROM "
          "session_folders; DELETE FROM session_windows;"));
    });
  });
}

}  // namespace velmora_store::store
