#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/store/history/HistoryTypes.hpp"
#include "core/store/store/Store.hpp"
#include "interface/types/ConnectionRecords.hpp"
#include "interface/types/HistoryRecords.hpp"
#include "interface/types/PageRequestRecords.hpp"
#include "interface/types/SessionRecords.hpp"
#include "interface/types/StoreRecords.hpp"

// The core's store object: one storage engine behind a lock, so that calls from any thread run
// one at a time. It turns interface records into the engine's arguments, the engine's rows into
// interface records, and the engine's errors into the interface's store error.
namespace velmora_core::storage {

namespace vi = velmora_interface;

template <class T>
using StorageResult = std::expected<T, vi::StorageError>;

// The interface error of the same case as an engine error.
vi::StorageError storage_error_of(const velmora_store::store::StoreError& error);

class Store {
 public:
  static StorageResult<std::unique_ptr<Store>> open(std::string_view path, std::string_view keyHex, std::int64_t nowMs);
  static StorageResult<std::unique_ptr<Store>> open_in_memory(std::int64_t nowMs);
  // Wraps an engine that is already open.
  explicit Store(velmora_store::store::Store engine) : engine_(std::move(engine)) {}

  StorageResult<std::vector<vi::NestRecord>> first_nest(std::string_view name, std::int64_t nowMs);
  StorageResult<std::vector<vi::NestRecord>> nests();
  StorageResult<vi::NestRecord> add_nest(std::string_view name, const vi::NestLogins& logins, std::int64_t nowMs);
  StorageResult<std::vector<vi::NestRecord>> import_nests(const std::vector<vi::ImportNestRecord>& nests,
                                                          const std::optional<std::string>& replacing,
                                                          std::int64_t nowMs);
  StorageResult<void> rename_nest(std::string_view id, std::string_view name);
  StorageResult<vi::NestRecord> set_nest_logins(std::string_view id, bool separate, std::int64_t nowMs);
  StorageResult<std::vector<std::string>> login_group_ids();
  StorageResult<std::vector<std::string>> delete_nest(std::string_view id);
  StorageResult<std::vector<std::string>> forget_kept_logins(std::string_view id);

  StorageResult<std::vector<vi::PinnedTabRecord>> pinned_tabs();
  StorageResult<void> save_pinned_tabs(const std::vector<vi::PinnedTabRecord>& list);
  StorageResult<std::vector<vi::SiteZoomRecord>> site_zooms();
  StorageResult<void> set_site_zoom(std::string_view site, double level, std::int64_t nowMs);
  StorageResult<void> remove_site_zoom(std::string_view site);

  // Rebuilds a damaged database file from what can still be read, keeping the damaged file beside
  // it as `kept_name` (see the engine's rebuild_damaged); answers the tables that lost rows. What
  // the history searches keep in memory is read afresh afterwards. A store whose file could not be
  // opened again after the swap is poisoned: every later call answers Failed "poisoned".
  // `separate_stores` names the login groups with website data of their own (see the engine's).
  StorageResult<std::vector<vi::DamagedTableRecord>> rebuild_damaged(
      std::string_view kept_name, std::int64_t nowMs, const std::vector<std::string>& separate_stores = {});

  StorageResult<std::vector<vi::SessionWindowRecord>> session();
  StorageResult<void> save_session(const std::vector<vi::SessionWindowSave>& windows);
  StorageResult<void> clear_session();

  StorageResult<void> record_visit(std::string_view url, std::int64_t visitedAtMs,
                                   const std::optional<std::string>& nestId);
  StorageResult<void> set_title(std::string_view url, std::string_view title);
  StorageResult<vi::HistoryPageRecord> history_page(std::string_view words,
                                                    const std::vector<std::int64_t>& dayStartsMs,
                                                    std::int64_t fromDayMs, std::int64_t cutoffMs);
  StorageResult<std::vector<vi::RecentPage>> recent_pages();
  StorageResult<std::uint64_t> clear_history(std::int64_t fromMs);
  StorageResult<std::uint64_t> prune_history(std::int64_t beforeMs);
  StorageResult<bool> remove_history_item(std::string_view url);
  StorageResult<std::vector<vi::HistoryHit>> command_bar_history(std::string_view query,
                                                                 const std::vector<std::string>& leaveOut,
                                                                 std::uint32_t limit);
  StorageResult<std::vector<vi::HistoryHit>> site_history(std::string_view url, std::uint32_t limit);
  // Reads what the history searches keep in memory (every page lowered, every page's visit totals)
  // now rather than at the first search. The core keeps no thread of its own: the shell calls this
  // on its storage queue once the launch has opened its first windows, so that a search made a
  // moment later costs what later ones do and a search asked meanwhile waits behind it instead of
  // reading the same again. Kept tables are not read twice.
  StorageResult<void> prepare_history_search();
  // Whether the history searches find what they keep in memory ready, so the next one reads no
  // page or visit from the database.
  bool history_search_prepared();

  StorageResult<void> remember_permission(std::string_view site, const std::vector<vi::PermissionKind>& kinds,
                                          vi::PermissionAnswer answer, std::int64_t nowMs);
  StorageResult<std::vector<vi::RememberedPermission>> remembered_permissions(std::string_view site);
  StorageResult<std::vector<vi::SavedPermission>> saved_permissions();
  StorageResult<bool> forget_permission(std::string_view site, vi::PermissionKind kind);

  StorageResult<std::int64_t> connection_started(std::string_view kind, std::string_view host, std::int64_t nowMs);
  StorageResult<bool> connection_ended(std::int64_t id, const vi::ConnectionOutcome& outcome,
                                       std::optional<std::int64_t> sent, std::optional<std::int64_t> received,
                                       std::int64_t nowMs);
  StorageResult<vi::ConnectionList> connections(std::int64_t sinceMs);
  StorageResult<std::uint64_t> end_unfinished(std::int64_t nowMs);
  StorageResult<std::uint64_t> prune_connections(std::int64_t beforeMs);

  // Runs work on the engine under the lock. A poisoned store answers Failed "poisoned" without
  // touching the engine; anything thrown while the lock is held poisons it for good.
  template <class F>
  auto locked(F&& work) -> StorageResult<typename std::invoke_result_t<F, velmora_store::store::Store&>::value_type> {
    std::lock_guard guard(mutex_);
    if (poisoned_) return std::unexpected(vi::StorageError{vi::StorageError::Failed{"poisoned"}});
    try {
      auto result = work(engine_);
      if (!result) return std::unexpected(storage_error_of(result.error()));
      if constexpr (std::is_void_v<typename decltype(result)::value_type>) {
        return {};
      } else {
        return std::move(*result);
      }
    } catch (...) {
      poisoned_ = true;
      throw;
    }
  }

 private:
  // The visit totals, read when first needed and kept up to date under the lock by every write
  // that adds or removes visits; dropped (to be read afresh) when keeping them would cost more.
  velmora_store::store::StoreResult<const velmora_store::history::VisitTotals*> visitTotals(
      velmora_store::store::Store& engine);

  std::mutex mutex_;
  bool poisoned_ = false;
  velmora_store::store::Store engine_;
  std::optional<velmora_store::history::VisitTotals> totals_;
  // Every page's title and address lower-cased for the command bar's history, read when first
  // needed and kept up to date under the lock like the visit totals.
  velmora_store::store::StoreResult<const velmora_store::history::LoweredPages*> loweredPages(
      velmora_store::store::Store& engine);
  std::optional<velmora_store::history::LoweredPages> pages_;
  // The candidates of the last ranked history search; kept so that the next search writes into
  // memory already touched (see prepare_history_search).
  std::vector<velmora_store::history::HistoryCandidate> candidates_;

  // The history pages that rankOf ranks (none passes a page over) and that have visits, best first
  // by order; a page whose address key mayLeaveOut names is left out when leavesOut takes its stored
  // address cut before "#".
  template <class RankOf, class MayLeaveOut, class LeavesOut>
  velmora_store::store::StoreResult<std::vector<vi::HistoryHit>> rankedHistory(
      velmora_store::store::Store& engine, RankOf rankOf, MayLeaveOut mayLeaveOut, LeavesOut leavesOut,
      const velmora_store::history::CandidateOrder& order, std::uint32_t limit);
};

}  // namespace velmora_core::storage
