#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/connections/ConnectionRow.hpp"
#include "core/store/history/HistoryTypes.hpp"
#include "core/store/history/LoweredPages.hpp"
#include "core/store/history/VisitTotals.hpp"
#include "core/store/nests/NestRow.hpp"
#include "core/store/pinned/PinnedRow.hpp"
#include "core/store/rebuild/DamagedTable.hpp"
#include "core/store/sessions/SessionRows.hpp"
#include "core/store/site_permissions/SitePermissionRows.hpp"
#include "core/store/site_zoom/SiteZoomRow.hpp"
#include "core/store/sql/Connection.hpp"
#include "core/store/store/KeptKey.hpp"
#include "core/store/store/StoreError.hpp"

// The storage engine: the one object through which the core touches the browser's database.
// Used by one thread at a time (the store facade's lock sees to that). Times are passed in by
// the caller; the engine never reads a clock.
namespace velmora_store::store {

class Store {
 public:
  // Opens or creates the encrypted file at path with a raw 256-bit key given as 64 hex digits,
  // checks the key, sets the connection up and brings the schema to its latest version.
  static StoreResult<Store> open(std::string_view path, std::string_view keyHex, std::int64_t nowMs);
  // A fresh, unencrypted in-memory database with the full schema.
  static StoreResult<Store> open_in_memory(std::int64_t nowMs);
  // An unencrypted file, only for measuring what encryption costs; the browser never uses it.
  static StoreResult<Store> open_without_key(std::string_view path, std::int64_t nowMs);

  Store(Store&&) noexcept = default;
  Store& operator=(Store&&) noexcept = default;

  // Nests and login groups.
  StoreResult<std::vector<nests::NestRow>> first_nest(std::string_view name, std::int64_t nowMs);
  StoreResult<std::vector<nests::NestRow>> nests();
  StoreResult<nests::NestRow> add_nest(std::string_view name, const nests::LoginChoice& logins, std::int64_t nowMs);
  StoreResult<void> rename_nest(std::string_view id, std::string_view name);
  StoreResult<std::vector<nests::NestRow>> import_nests(const std::vector<nests::ImportEntry>& entries,
                                                        const std::optional<std::string>& replacing,
                                                        std::int64_t nowMs);
  StoreResult<nests::NestRow> set_nest_logins(std::string_view id, bool separate, std::int64_t nowMs);
  StoreResult<std::vector<std::string>> forget_kept_logins(std::string_view id);
  StoreResult<std::vector<std::string>> login_group_ids();
  StoreResult<std::vector<std::string>> delete_nest(std::string_view id);

  // History.
  StoreResult<void> record_visit(std::string_view url, std::int64_t visitedAtMs,
                                 const std::optional<std::string>& nestId);
  StoreResult<void> set_title(std::string_view url, std::string_view title);
  StoreResult<history::DayPage> history_page(const std::vector<std::int64_t>& dayStartsMs, std::int64_t fromDayMs,
                                             std::int64_t cutoffMs, std::size_t limit,
                                             const std::optional<history::PageFilter>& filter);
  // The same page for the pages with these ids, chosen by the caller.
  StoreResult<history::DayPage> history_page_of(const std::vector<std::int64_t>& dayStartsMs, std::int64_t fromDayMs,
                                                std::int64_t cutoffMs, std::size_t limit,
                                                const std::vector<std::int64_t>& keptIds);
  // Prepares the statements of history_page_of, so that the history page's first search parses none.
  StoreResult<void> prepare_history_page_search();
  StoreResult<std::vector<history::Visit>> recent_pages(std::uint32_t limit);
  StoreResult<std::uint64_t> clear_history(std::int64_t fromMs);
  StoreResult<std::uint64_t> prune_history(std::int64_t beforeMs);
  StoreResult<bool> remove_history_item(std::string_view url);
  StoreResult<std::vector<history::RankedPage>> best_history(const history::RankFilter& filter,
                                                             const history::CandidateOrder& order, std::uint32_t limit);
  // Counts every visit into `totals` (meant to be empty) in one pass over the visits.
  StoreResult<void> read_visit_totals(history::VisitTotals& totals);
  // The id of the page with this address, if history holds it.
  StoreResult<std::optional<std::int64_t>> history_item_id(std::string_view url);
  // Puts every stored page into `pages` in one pass over the pages.
  StoreResult<void> read_lowered_pages(history::LoweredPages& pages);
  // Brings what `pages` keeps of the page with this address up to date with the table.
  StoreResult<void> refresh_lowered_page(std::string_view url, history::LoweredPages& pages);
  // The address of the page with this id, if history holds it.
  StoreResult<std::optional<std::string>> history_url(std::int64_t itemId);
  // The best `limit` of candidates that were ranked elsewhere, in the given order, as pages. The
  // candidates are reordered in place, so that the caller can keep their memory for the next search.
  StoreResult<std::vector<history::RankedPage>> ranked_pages(std::span<history::HistoryCandidate> candidates,
                                                             const history::CandidateOrder& order, std::uint32_t limit);

  // Saved session.
  StoreResult<void> save_session(const std::vector<sessions::SessionWindowSave>& windows);
  StoreResult<std::vector<sessions::SessionWindowRow>> session();
  StoreResult<void> clear_session();

  // Pinned tabs and site zoom.
  StoreResult<std::vector<pinned::PinnedRow>> pinned_tabs();
  StoreResult<void> save_pinned_tabs(const std::vector<pinned::PinnedRow>& list);
  StoreResult<std::vector<site_zoom::SiteZoomRow>> site_zooms();
  StoreResult<void> set_site_zoom(std::string_view site, double level, std::int64_t nowMs);
  StoreResult<void> remove_site_zoom(std::string_view site);

  // Site permissions.
  StoreResult<void> remember_permission(std::string_view site, const std::vector<site_permissions::SiteKind>& kinds,
                                        site_permissions::SiteAnswer answer, std::int64_t nowMs);
  StoreResult<std::vector<site_permissions::RememberedRow>> remembered_permissions(std::string_view site);
  StoreResult<std::vector<site_permissions::SavedRow>> saved_permissions();
  StoreResult<bool> forget_permission(std::string_view site, site_permissions::SiteKind kind);

  // Connections log.
  StoreResult<std::int64_t> start_connection(std::string_view kind, std::string_view host, std::int64_t nowMs);
  StoreResult<bool> end_connection(std::int64_t id, const connections::Outcome& outcome,
                                   std::optional<std::int64_t> sent, std::optional<std::int64_t> received,
                                   std::int64_t nowMs);
  StoreResult<std::uint64_t> end_unfinished(std::int64_t nowMs);
  StoreResult<connections::ConnectionPage> connections(std::int64_t sinceMs, std::uint32_t limit);
  StoreResult<std::uint64_t> prune_connections(std::int64_t beforeMs);

  // A damaged database file: copies every row that can still be read into a new database under
  // the same key, keeps the damaged file beside it under `kept_name` (a plain file name in the
  // same folder), puts the new one in its place and goes on with it. Answers the tables that lost
  // rows. Only for a database on file; when it fails before the swap, the damaged file stays in
  // use as it was. When the new file cannot be opened after the swap the engine is left without a
  // connection (`is_open` is false) and must not be used again. `separate_stores` names the login
  // groups whose website data lies in a folder of their own: they were separate ones, which helps
  // tell the shared group when the login groups' rows are lost.
  StoreResult<std::vector<rebuild::DamagedTable>> rebuild_damaged(std::string_view kept_name, std::int64_t nowMs,
                                                                  const std::set<std::string>& separate_stores = {});
  bool is_open() const { return db_ != nullptr; }

  // The connection, for the schema's own tests and tools.
  sql::Connection& connection() { return *db_; }

 private:
  explicit Store(std::unique_ptr<sql::Connection> db) : db_(std::move(db)) {}
  static StoreResult<Store> finishOpening(std::unique_ptr<sql::Connection> db, std::int64_t nowMs);
  template <class Fill>
  StoreResult<history::DayPage> day_page(const std::vector<std::int64_t>& dayStartsMs, std::int64_t fromDayMs,
                                         std::int64_t cutoffMs, std::size_t limit, Fill&& fill);

  std::unique_ptr<sql::Connection> db_;
  // Where the database file lives and its key, for a rebuild; empty for a database in memory.
  std::string path_;
  KeptKey key_;
};

}  // namespace velmora_store::store
