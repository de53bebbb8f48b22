/*
 * Offers the store's operations in interface types: arguments are converted, the engine is called
 * inside a callable handed to locked(), and the answer is converted back. The history operations
 * also look after totals_ and pages_, the copies in memory that the ranked searches read. A change
 * either updates these copies in place or drops them, and a dropped copy is read again from the
 * database when a search next needs it. Dropping is the answer to doubt, since it costs one more
 * read while a stale copy would give wrong results.
 */
#include "core/store/storage/Store.hpp"

#include "core/rules/connections/Connections.hpp"
#include "core/store/storage/Conversions.hpp"

namespace velmora_core::storage {

namespace {

using Engine = velmora_store::store::Store;

// Converts a successful engine answer, leaving errors as they are.
template <class T, class F>
auto mapped(velmora_store::store::StoreResult<T>&& result, F&& convert)
    -> velmora_store::store::StoreResult<decltype(convert(*result))> {
  // The converter runs only on a success, so it may use the value without checking it.
  if (!result) return std::unexpected(std::move(result.error()));
  return convert(*result);
}

template <class T>
auto allRecords(velmora_store::store::StoreResult<std::vector<T>>&& result) {
  // The row type T picks the record_of overload, so one helper serves the different lists.
  return mapped(std::move(result), [](const std::vector<T>& rows) { return records_of(rows); });
}

}  // namespace

vi::StorageError storage_error_of(const velmora_store::store::StoreError& error) {
  // The visitor is compiled for each alternative of the engine's error, so an alternative that
  // StorageError cannot hold stops the build here instead of being lost at run time.
  return std::visit([](const auto& e) { return vi::StorageError{e}; }, error.value);
}

StorageResult<std::unique_ptr<Store>> Store::open(std::string_view path, std::string_view keyHex, std::int64_t nowMs) {
  auto engine = Engine::open(path, keyHex, nowMs);
  // No Store exists yet whose locked() could turn the engine's error into an interface one, so it
  // is converted by hand here and in open_in_memory.
  if (!engine) return std::unexpected(storage_error_of(engine.error()));
  return std::unique_ptr<Store>(new Store(std::move(*engine)));
}

StorageResult<std::unique_ptr<Store>> Store::open_in_memory(std::int64_t nowMs) {
  auto engine = Engine::open_in_memory(nowMs);
  if (!engine) return std::unexpected(storage_error_of(engine.error()));
  return std::unique_ptr<Store>(new Store(std::move(*engine)));
}

StorageResult<std::vector<vi::DamagedTableRecord>> Store::rebuild_damaged(
    std::string_view kept_name, std::int64_t nowMs, const std::vector<std::string>& separate_stores) {
  return locked([&](Engine& e) {
    // Read from the damaged file; what the rebuilt one holds may differ.
    totals_.reset();
    pages_.reset();
    // Clearing keeps the memory already reserved, which later searches reuse.
    candidates_.clear();
    auto rebuilt = e.rebuild_damaged(kept_name, nowMs, {separate_stores.begin(), separate_stores.end()});
    // Asks the engine itself and not the result, so the flag is set whenever no database is open
    // after the attempt, whatever the rebuild answered.
    if (!e.is_open()) poisoned_ = true;
    return mapped(std::move(rebuilt), [](const std::vector<velmora_store::rebuild::DamagedTable>& tables) {
      std::vector<vi::DamagedTableRecord> records;
      for (const auto& table : tables) records.push_back({table.name, table.kept_rows, table.unreadable});
      return records;
    });
  });
}

StorageResult<std::vector<vi::NestRecord>> Store::first_nest(std::string_view name, std::int64_t nowMs) {
  return locked([&](Engine& e) { return allRecords(e.first_nest(name, nowMs)); });
}

StorageResult<std::vector<vi::NestRecord>> Store::nests() {
  return locked([&](Engine& e) { return allRecords(e.nests()); });
}

StorageResult<vi::NestRecord> Store::add_nest(std::string_view name, const vi::NestLogins& logins, std::int64_t nowMs) {
  // The conversion needs no engine, so it is done before entering locked(), as with the lists
  // built in import_nests and save_pinned_tabs.
  const auto choice = choice_of(logins);
  return locked([&](Engine& e) {
    return mapped(e.add_nest(name, choice, nowMs), [](const auto& row) { return record_of(row); });
  });
}

StorageResult<std::vector<vi::NestRecord>> Store::import_nests(const std::vector<vi::ImportNestRecord>& nests,
                                                               const std::optional<std::string>& replacing,
                                                               std::int64_t nowMs) {
  std::vector<velmora_store::nests::ImportEntry> entries;
  entries.reserve(nests.size());
  for (const auto& n : nests) entries.push_back({n.name, n.profile});
  return locked([&](Engine& e) { return allRecords(e.import_nests(entries, replacing, nowMs)); });
}

StorageResult<void> Store::rename_nest(std::string_view id, std::string_view name) {
  return locked([&](Engine& e) { return e.rename_nest(id, name); });
}

StorageResult<vi::NestRecord> Store::set_nest_logins(std::string_view id, bool separate, std::int64_t nowMs) {
  return locked([&](Engine& e) {
    return mapped(e.set_nest_logins(id, separate, nowMs), [](const auto& row) { return record_of(row); });
  });
}

StorageResult<std::vector<std::string>> Store::login_group_ids() {
  return locked([&](Engine& e) { return e.login_group_ids(); });
}

StorageResult<std::vector<std::string>> Store::delete_nest(std::string_view id) {
  return locked([&](Engine& e) { return e.delete_nest(id); });
}

StorageResult<std::vector<std::string>> Store::forget_kept_logins(std::string_view id) {
  return locked([&](Engine& e) { return e.forget_kept_logins(id); });
}

StorageResult<std::vector<vi::PinnedTabRecord>> Store::pinned_tabs() {
  return locked([&](Engine& e) { return allRecords(e.pinned_tabs()); });
}

StorageResult<void> Store::save_pinned_tabs(const std::vector<vi::PinnedTabRecord>& list) {
  std::vector<velmora_store::pinned::PinnedRow> rows;
  rows.reserve(list.size());
  for (const auto& record : list) rows.push_back(row_of(record));
  return locked([&](Engine& e) { return e.save_pinned_tabs(rows); });
}

StorageResult<std::vector<vi::SiteZoomRecord>> Store::site_zooms() {
  return locked([&](Engine& e) { return allRecords(e.site_zooms()); });
}

StorageResult<void> Store::set_site_zoom(std::string_view site, double level, std::int64_t nowMs) {
  return locked([&](Engine& e) { return e.set_site_zoom(site, level, nowMs); });
}

StorageResult<void> Store::remove_site_zoom(std::string_view site) {
  return locked([&](Engine& e) { return e.remove_site_zoom(site); });
}

StorageResult<std::vector<vi::SessionWindowRecord>> Store::session() {
  return locked([&](Engine& e) { return allRecords(e.session()); });
}

StorageResult<void> Store::save_session(const std::vector<vi::SessionWindowSave>& windows) {
  // The engine takes the interface's save records directly, so only reading a session back needs a
  // conversion.
  return locked([&](Engine& e) { return e.save_session(windows); });
}

StorageResult<void> Store::clear_session() {
  return locked([&](Engine& e) { return e.clear_session(); });
}

// Records the visit first and then brings the copies in memory up to date by the page's item id.
// Trouble with the copies does not change the answer: once the visit is recorded, the caller gets
// that success even if the id lookup fails.
StorageResult<void> Store::record_visit(std::string_view url, std::int64_t visitedAtMs,
                                        const std::optional<std::string>& nestId) {
  return locked([&](Engine& e) {
    auto recorded = e.record_visit(url, visitedAtMs, nestId);
    if (!recorded) {
      // After a failure it is not certain what the database holds, so neither copy is kept.
      totals_.reset();
      pages_.reset();
      return recorded;
    }
    // With neither copy loaded there is nothing to update, and the id lookup is saved.
    if (totals_ || pages_) {
      auto id = e.history_item_id(url);
      // The first test asks whether the lookup worked, the second whether the address has an item.
      if (id && *id) {
        // The copies are loaded separately, so one may be present without the other. With only the
        // totals loaded, the visit is added there and the page list waits for its first read.
        if (totals_) totals_->add(**id, visitedAtMs);
        // A page seen for the first time is stored without a title.
        if (pages_ && !pages_->contains(**id)) pages_->put(**id, "", url);
      } else {
        // Without an id the new visit cannot be placed, and both copies would lag behind the
        // database.
        totals_.reset();
        pages_.reset();
      }
    }
    return recorded;
  });
}

StorageResult<void> Store::set_title(std::string_view url, std::string_view title) {
  return locked([&](Engine& e) {
    // The title is stored before the page is refreshed, because the refresh takes its text from
    // the engine. If storing failed, the refresh is skipped and the pages are dropped. The totals
    // stay, as a title changes no visit count.
    auto set = e.set_title(url, title);
    // The engine cleans the title before it stores it; keep what it stored.
    if (pages_ && (!set || !e.refresh_lowered_page(url, *pages_))) pages_.reset();
    return set;
  });
}

StorageResult<std::vector<vi::RecentPage>> Store::recent_pages() {
  return locked([&](Engine& e) {
    return mapped(e.recent_pages(10), [](const std::vector<velmora_store::history::Visit>& visits) {
      std::vector<vi::RecentPage> pages;
      pages.reserve(visits.size());
      for (const auto& v : visits) pages.push_back({v.url, v.title});
      return pages;
    });
  });
}

StorageResult<std::uint64_t> Store::clear_history(std::int64_t fromMs) {
  return locked([&](Engine& e) {
    // Which pages lost visits is not known here; the totals are read afresh when next needed.
    totals_.reset();
    // Both copies go before the engine is called, so nothing outdated remains even if the deletion
    // fails. The candidate list can stay, since a ranked search empties it before filling it.
    pages_.reset();
    return e.clear_history(fromMs);
  });
}

StorageResult<std::uint64_t> Store::prune_history(std::int64_t beforeMs) {
  return locked([&](Engine& e) {
    // Which pages lost visits is not known here; the totals are read afresh when next needed.
    totals_.reset();
    pages_.reset();
    return e.prune_history(beforeMs);
  });
}

// Removes one address and takes it out of the copies by id. The id has to be looked up before the
// removal, because afterwards the address no longer leads to one.
StorageResult<bool> Store::remove_history_item(std::string_view url) {
  return locked([&](Engine& e) -> velmora_store::store::StoreResult<bool> {
    std::optional<std::int64_t> id;
    if (totals_ || pages_) {
      auto found = e.history_item_id(url);
      if (found) {
        // May still be empty when the address has no item; then there is nothing to erase from the
        // copies either.
        id = *found;
      } else {
        // A failed lookup does not stop the removal. The copies are dropped now because the entry
        // to erase from them is unknown.
        totals_.reset();
        pages_.reset();
      }
    }
    auto removed = e.remove_history_item(url);
    if (!removed) {
      // It is unclear whether the item is still stored, so the copies are read again instead of
      // guessed at.
      totals_.reset();
      pages_.reset();
    } else if (id) {
      if (totals_) totals_->erase(*id);
      if (pages_) pages_->erase(*id);
    }
    return removed;
  });
}

StorageResult<void> Store::remember_permission(std::string_view site, const std::vector<vi::PermissionKind>& kinds,
                                               vi::PermissionAnswer answer, std::int64_t nowMs) {
  std::vector<velmora_store::site_permissions::SiteKind> engineKinds;
  // One answer is stored for the whole list, so kinds with different answers need separate calls.
  for (const auto kind : kinds) engineKinds.push_back(kind_of(kind));
  return locked([&](Engine& e) { return e.remember_permission(site, engineKinds, answer_of(answer), nowMs); });
}

StorageResult<std::vector<vi::RememberedPermission>> Store::remembered_permissions(std::string_view site) {
  return locked([&](Engine& e) { return allRecords(e.remembered_permissions(site)); });
}

StorageResult<std::vector<vi::SavedPermission>> Store::saved_permissions() {
  return locked([&](Engine& e) { return allRecords(e.saved_permissions()); });
}

StorageResult<bool> Store::forget_permission(std::string_view site, vi::PermissionKind kind) {
  return locked([&](Engine& e) { return e.forget_permission(site, kind_of(kind)); });
}

StorageResult<std::int64_t> Store::connection_started(std::string_view kind, std::string_view host,
                                                      std::int64_t nowMs) {
  // An unknown kind or a host that cannot be reduced is refused before the engine is reached, both
  // with the same error. The engine receives the reduced host and not the text the caller passed.
  if (!connections::is_known_kind(kind))
    return std::unexpected(vi::StorageError{vi::StorageError::UnknownConnection{}});
  const auto bare = connections::bare_host(host);
  if (!bare) return std::unexpected(vi::StorageError{vi::StorageError::UnknownConnection{}});
  return locked([&](Engine& e) { return e.start_connection(kind, *bare, nowMs); });
}

StorageResult<bool> Store::connection_ended(std::int64_t id, const vi::ConnectionOutcome& outcome,
                                            std::optional<std::int64_t> sent, std::optional<std::int64_t> received,
                                            std::int64_t nowMs) {
  // An absent byte count is handed on as absent and not as 0, so unknown stays apart from nothing
  // sent or received.
  return locked([&](Engine& e) { return e.end_connection(id, outcome, sent, received, nowMs); });
}

StorageResult<vi::ConnectionList> Store::connections(std::int64_t sinceMs) {
  return locked([&](Engine& e) {
    return mapped(e.connections(sinceMs, 2000), [](const velmora_store::connections::ConnectionPage& page) {
      // The older_left_out value travels with the rows, so the caller learns it from the same
      // read.
      return vi::ConnectionList{records_of(page.rows), page.older_left_out};
    });
  });
}

StorageResult<std::uint64_t> Store::end_unfinished(std::int64_t nowMs) {
  return locked([&](Engine& e) { return e.end_unfinished(nowMs); });
}

StorageResult<std::uint64_t> Store::prune_connections(std::int64_t beforeMs) {
  // The copies in memory hold only history, so unlike prune_history there is nothing to drop here.
  return locked([&](Engine& e) { return e.prune_connections(beforeMs); });
}

}  // namespace velmora_core::storage
