// The history operations of the storage engine.
#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "core/rules/history/HistoryRules.hpp"
#include "core/store/store/Attempt.hpp"
#include "core/store/store/Store.hpp"

namespace velmora_store::store {

namespace {

using history::DayPage;

constexpr std::size_t kPerItemQueryLimit = 2000;
// Beyond this many visits of the kept pages, walking the time range is cheaper.
constexpr std::size_t kPerItemVisitLimit = 100000;
constexpr std::int64_t kFlatLookupLimit = std::int64_t{1} << 24;
// The newest visits the history page's search walks ahead of its first keystroke: enough for the
// first page of a search whose words match one visit in a hundred.
constexpr std::size_t kWarmedVisits = 20000;

// The statements of the history page's search, prepared ahead of its first keystroke.
const std::string kVisitIdsByTime =
    "SELECT id, visited_at FROM history_visits WHERE visited_at >= ?1 AND visited_at < ?2 ORDER BY visited_at DESC, "
    "id DESC";
const std::string kPagesByTime =
    "SELECT item_id, visited_at FROM history_visits WHERE visited_at >= ?1 AND visited_at < ?2 ORDER BY visited_at "
    "DESC, id DESC";
const std::string kPageById = "SELECT url, title FROM history_items WHERE id = ?1";
const std::string kVisitsOfPage = "SELECT id FROM history_visits WHERE item_id = ?1";

// Builds the listing's days from visits fed newest first; whole days only.
class PageBuilder {
 public:
  PageBuilder(std::span<const std::int64_t> days, std::size_t limit) : days_(days), limit_(limit) {}

  // Takes one visit; false when the page is full and the visit belongs to the next page.
  bool take(std::int64_t itemId, std::int64_t visitedAt, std::string_view url, std::string_view title) {
    std::size_t day = current_;
    while (day + 1 < days_.size() && days_[day] > visitedAt) ++day;
    if (day != current_) {
      if (taken_ > 0 && taken_ >= limit_) {
        page_.next_day_ms = days_[day];
        return false;
      }
      current_ = day;
      seen_.clear();
    }
    if (!seen_.insert(itemId).second) return true;
    if (builtDay_ != day) {
      page_.days.push_back(history::HistoryDay{days_[day], {}});
      builtDay_ = day;
    }
    page_.days.back().entries.push_back(history::HistoryEntry{std::string(url), std::string(title), visitedAt});
    ++taken_;
    return true;
  }

  DayPage finish() { return std::move(page_); }

 private:
  std::span<const std::int64_t> days_;
  std::size_t limit_;
  std::size_t current_ = 0;
  std::size_t builtDay_ = std::numeric_limits<std::size_t>::max();
  std::size_t taken_ = 0;
  std::unordered_set<std::int64_t> seen_;
  DayPage page_;
};

std::uint64_t deleteVisits(sql::Connection& db, const std::string& text, std::int64_t bound) {
  return transact(db, [&] {
    const std::int64_t n = execute(db, text, bound);
    if (n > 0) {
      execute(db,
              "DELETE FROM history_items WHERE NOT EXISTS (SELECT 1 FROM history_visits WHERE "
              "history_visits.item_id = history_items.id)");
    }
    return static_cast<std::uint64_t>(n);
  });
}

// The visits of the pages the history page's words kept, from visit id to page id, read from the
// page index alone when the pages are few and their visits not too many. With these, walking the
// time range needs only the time index, never a visit row (which would be read at random). Nothing
// when the pages are too many.
std::optional<std::unordered_map<std::int64_t, std::int64_t>> keptVisits(
    sql::Connection& db, const std::unordered_map<std::int64_t, std::pair<std::string, std::string>>& kept) {
  if (kept.size() > kPerItemQueryLimit) return std::nullopt;
  std::unordered_map<std::int64_t, std::int64_t> pageOf;
  for (const auto& entry : kept) {
    auto st = prepared(db, kVisitsOfPage, entry.first);
    while (must(st->step())) {
      if (pageOf.size() >= kPerItemVisitLimit) return std::nullopt;
      pageOf.emplace(must(st->int64(0)), entry.first);
    }
  }
  return pageOf;
}

// The pages the ranking filter keeps, with their ranks, in table order.
std::vector<std::pair<std::int64_t, std::uint8_t>> rankedItems(sql::Connection& db, const history::RankFilter& filter) {
  std::vector<std::pair<std::int64_t, std::uint8_t>> kept;
  auto items = prepared(db, "SELECT id, url, title FROM history_items");
  while (must(items->step())) {
    const std::string_view url = must(items->textView(1));
    const std::string_view title = must(items->textView(2));
    if (auto rank = filter(title, url)) kept.emplace_back(must(items->int64(0)), *rank);
  }
  return kept;
}

// The best `limit` candidates in the given order, as pages.
// The candidates are reordered in place.
std::vector<history::RankedPage> bestPages(sql::Connection& db, std::span<history::HistoryCandidate> candidates,
                                           const history::CandidateOrder& order, std::uint32_t limit) {
  auto less = [&](const history::HistoryCandidate& a, const history::HistoryCandidate& b) { return order(a, b) < 0; };
  if (candidates.size() > limit) {
    std::nth_element(candidates.begin(), candidates.begin() + (limit - 1), candidates.end(), less);
    candidates = candidates.first(limit);
  }
  std::stable_sort(candidates.begin(), candidates.end(), less);

  std::vector<history::RankedPage> pages;
  for (const auto& candidate : candidates) {
    auto st = prepared(db, kPageById, candidate.item_id);
    if (!must(st->step())) fail(StoreError::from(sql::DbError::noRows()));
    pages.push_back(
        history::RankedPage{must(st->text(0)), must(st->text(1)), candidate.visits, candidate.last_visit_ms});
  }
  return pages;
}

}  // namespace

StoreResult<void> Store::record_visit(std::string_view url, std::int64_t visitedAtMs,
                                      const std::optional<std::string>& nestId) {
  return attempt([&] {
    transact(*db_, [&] {
      execute(*db_, "INSERT INTO history_items (url) VALUES (?1) ON CONFLICT (url) DO NOTHING", url);
      execute(*db_,
              "INSERT INTO history_visits (item_id, visited_at, nest_id) SELECT id, ?2, (SELECT nests.id FROM nests "
              "WHERE nests.id = ?3) FROM history_items WHERE url = ?1",
              url, visitedAtMs, nestId);
    });
  });
}

StoreResult<void> Store::set_title(std::string_view url, std::string_view title) {
  return attempt([&] {
    const std::string cleaned = velmora_core::history::clean_title(title);
    if (cleaned.empty()) return;
    execute(*db_, "UPDATE history_items SET title = ?2 WHERE url = ?1 AND title IS NOT ?2", url, cleaned);
  });
}

namespace {

using KeptPages = std::unordered_map<std::int64_t, std::pair<std::string, std::string>>;

// The visits of the kept pages in the time range, newest first, into the builder.
void takeKeptVisits(sql::Connection& db, const KeptPages& kept, std::int64_t lower, std::int64_t upper,
                    PageBuilder& builder) {
  if (kept.empty()) return;
  if (const auto pageOf = keptVisits(db, kept)) {
    auto visits = prepared(db, kVisitIdsByTime, lower, upper);
    while (must(visits->step())) {
      const auto page = pageOf->find(must(visits->int64(0)));
      if (page == pageOf->end()) continue;
      const auto& [url, title] = kept.find(page->second)->second;
      if (!builder.take(page->second, must(visits->int64(1)), url, title)) break;
    }
    return;
  }
  auto visits = prepared(db, kPagesByTime, lower, upper);
  while (must(visits->step())) {
    const auto found = kept.find(must(visits->int64(0)));
    if (found == kept.end()) continue;
    if (!builder.take(found->first, must(visits->int64(1)), found->second.first, found->second.second)) break;
  }
}

// The visits of many wanted pages in the time range, newest first, into the builder. Only the pages
// the listing takes are looked up: the listing ends after a few hundred entries, and reading the
// address and title of every wanted page first (a pass over the whole table) cost more than the
// rest of the search together, the more so while the table was not yet in the page cache.
void takeWantedVisits(sql::Connection& db, const std::vector<std::int64_t>& wantedIds, std::int64_t lower,
                      std::int64_t upper, PageBuilder& builder) {
  // Row ids stay close to the row count, so a flag per id is asked instead of a hash set of
  // thousands of nodes, which a search built anew at every keystroke. Ids far beyond it (only
  // written by hand) fall back to the set.
  std::int64_t largest = 0;
  for (const std::int64_t id : wantedIds) largest = std::max(largest, id);
  const bool flat = largest < kFlatLookupLimit;
  std::vector<bool> flagged(flat ? static_cast<std::size_t>(largest) + 1 : 0);
  std::unordered_set<std::int64_t> wantedSet;
  for (const std::int64_t id : wantedIds) {
    if (flat && id >= 0) {
      flagged[static_cast<std::size_t>(id)] = true;
    } else {
      wantedSet.insert(id);
    }
  }
  const auto isWanted = [&](std::int64_t id) {
    if (flat && id >= 0) return id <= largest && flagged[static_cast<std::size_t>(id)];
    return wantedSet.contains(id);
  };
  KeptPages looked;
  auto visits = prepared(db, kPagesByTime, lower, upper);
  while (must(visits->step())) {
    const std::int64_t id = must(visits->int64(0));
    if (!isWanted(id)) continue;
    auto page = looked.find(id);
    if (page == looked.end()) {
      auto st = prepared(db, kPageById, id);
      if (!must(st->step())) continue;
      page = looked.emplace(id, std::pair(must(st->text(0)), must(st->text(1)))).first;
    }
    if (!builder.take(id, must(visits->int64(1)), page->second.first, page->second.second)) break;
  }
}

// Every visit in the time range, newest first, into the builder.
void takeAllVisits(sql::Connection& db, std::int64_t lower, std::int64_t upper, PageBuilder& builder) {
  auto visits = prepared(db,
                         "SELECT history_visits.item_id, history_visits.visited_at, history_items.url, "
                         "history_items.title FROM history_visits JOIN history_items ON history_items.id = "
                         "history_visits.item_id WHERE history_visits.visited_at >= ?1 AND "
                         "history_visits.visited_at < ?2 ORDER BY history_visits.visited_at DESC, "
                         "history_visits.id DESC",
                         lower, upper);
  while (must(visits->step())) {
    if (!builder.take(must(visits->int64(0)), must(visits->int64(1)), must(visits->text(2)), must(visits->text(3)))) {
      break;
    }
  }
}

}  // namespace

// What a page of history is made of, given a way to fill the builder from a time range.
template <class Fill>
StoreResult<DayPage> Store::day_page(const std::vector<std::int64_t>& dayStartsMs, std::int64_t fromDayMs,
                                     std::int64_t cutoffMs, std::size_t limit, Fill&& fill) {
  return attempt([&]() -> DayPage {
    if (dayStartsMs.empty()) return {};
    const auto first = std::find_if(dayStartsMs.begin(), dayStartsMs.end(), [&](auto s) { return s <= fromDayMs; });
    if (first == dayStartsMs.end()) return {};
    const auto i = static_cast<std::size_t>(first - dayStartsMs.begin());
    const std::int64_t lower = std::max(dayStartsMs.back(), cutoffMs);
    const std::int64_t upper = i == 0 ? std::numeric_limits<std::int64_t>::max() : dayStartsMs[i - 1];
    PageBuilder builder(std::span<const std::int64_t>(dayStartsMs).subspan(i), limit);
    return transact(
        *db_,
        [&] {
          fill(lower, upper, builder);
          return builder.finish();
        },
        TransactionEnd::rollback);
  });
}

StoreResult<DayPage> Store::history_page(const std::vector<std::int64_t>& dayStartsMs, std::int64_t fromDayMs,
                                         std::int64_t cutoffMs, std::size_t limit,
                                         const std::optional<history::PageFilter>& filter) {
  return day_page(dayStartsMs, fromDayMs, cutoffMs, limit, [&](std::int64_t lower, std::int64_t upper, auto& builder) {
    if (!filter) return takeAllVisits(*db_, lower, upper, builder);
    KeptPages kept;
    auto items = prepared(*db_, "SELECT id, url, title FROM history_items");
    while (must(items->step())) {
      const std::string_view url = must(items->textView(1));
      const std::string_view title = must(items->textView(2));
      if ((*filter)(title, url)) kept.emplace(must(items->int64(0)), std::pair(std::string(url), std::string(title)));
    }
    takeKeptVisits(*db_, kept, lower, upper, builder);
  });
}

StoreResult<DayPage> Store::history_page_of(const std::vector<std::int64_t>& dayStartsMs, std::int64_t fromDayMs,
                                            std::int64_t cutoffMs, std::size_t limit,
                                            const std::vector<std::int64_t>& keptIds) {
  return day_page(dayStartsMs, fromDayMs, cutoffMs, limit, [&](std::int64_t lower, std::int64_t upper, auto& builder) {
    if (keptIds.size() > kPerItemQueryLimit) return takeWantedVisits(*db_, keptIds, lower, upper, builder);
    KeptPages kept;
    for (const std::int64_t id : keptIds) {
      auto st = prepared(*db_, kPageById, id);
      if (must(st->step())) kept.emplace(id, std::pair(must(st->text(0)), must(st->text(1))));
    }
    takeKeptVisits(*db_, kept, lower, upper, builder);
  });
}

StoreResult<void> Store::prepare_history_page_search() {
  return attempt([&] {
    for (const std::string* text : {&kVisitIdsByTime, &kPagesByTime, &kPageById, &kVisitsOfPage})
      (void)must(db_->prepare(*text));
    // A search walks the newest visits by time until its page is full, and with an encrypted
    // database each page of the time index that is not yet in the page cache is read and
    // decrypted on the way. Walking the newest visits here once puts those pages in the cache
    // before the first keystroke, which would otherwise pay for them.
    auto visits = prepared(*db_, kPagesByTime, std::numeric_limits<std::int64_t>::min(),
                           std::numeric_limits<std::int64_t>::max());
    for (std::size_t walked = 0; walked < kWarmedVisits && must(visits->step()); ++walked) {
    }
  });
}

StoreResult<std::vector<history::Visit>> Store::recent_pages(std::uint32_t limit) {
  return attempt([&] {
    std::vector<history::Visit> pages;
    if (limit == 0) return pages;
    auto st = prepared(*db_,
                       "SELECT history_visits.item_id, history_items.url, history_items.title, "
                       "history_visits.visited_at FROM history_visits JOIN history_items ON history_items.id = "
                       "history_visits.item_id ORDER BY history_visits.visited_at DESC, history_visits.id DESC");
    std::unordered_set<std::int64_t> taken;
    while (pages.size() < limit && must(st->step())) {
      if (!taken.insert(must(st->int64(0))).second) continue;
      pages.push_back(history::Visit{must(st->text(1)), must(st->text(2)), must(st->int64(3))});
    }
    return pages;
  });
}

StoreResult<std::uint64_t> Store::clear_history(std::int64_t fromMs) {
  return attempt([&] { return deleteVisits(*db_, "DELETE FROM history_visits WHERE visited_at >= ?1", fromMs); });
}

StoreResult<std::uint64_t> Store::prune_history(std::int64_t beforeMs) {
  return attempt([&] { return deleteVisits(*db_, "DELETE FROM history_visits WHERE visited_at < ?1", beforeMs); });
}

StoreResult<bool> Store::remove_history_item(std::string_view url) {
  return attempt([&] { return execute(*db_, "DELETE FROM history_items WHERE url = ?1", url) > 0; });
}

StoreResult<std::vector<history::RankedPage>> Store::best_history(const history::RankFilter& filter,
                                                                  const history::CandidateOrder& order,
                                                                  std::uint32_t limit) {
  return attempt([&] {
    std::vector<history::RankedPage> pages;
    if (limit == 0) return pages;
    return transact(
        *db_,
        [&] {
          const auto kept = rankedItems(*db_, filter);
          if (kept.empty()) return pages;

          std::vector<history::HistoryCandidate> candidates;
          if (kept.size() <= kPerItemQueryLimit) {
            for (const auto& [id, rank] : kept) {
              auto st = prepared(*db_, "SELECT count(*), max(visited_at) FROM history_visits WHERE item_id = ?1", id);
              if (!must(st->step())) continue;
              const auto latest = must(st->optionalInt64(1));
              if (!latest) continue;
              candidates.push_back(history::HistoryCandidate{id, *latest, must(st->uint32(0)), rank});
            }
          } else {
            // One pass over the visits in table order: reading them through the item index instead
            // would look every visit up at random. Item ids are the table's row ids, so a flat table from id to
            // candidate serves as the lookup; ids beyond the largest kept one are skipped at once.
            std::int64_t largest = 0;
            for (const auto& entry : kept) largest = std::max(largest, entry.first);
            // Row ids far beyond the row count (only written by hand) fall back to a hash table.
            const bool flat = largest < kFlatLookupLimit;
            std::vector<history::HistoryCandidate> stats;
            stats.reserve(kept.size());
            std::vector<std::int32_t> slotOf(flat ? static_cast<std::size_t>(largest) + 1 : 0, -1);
            std::unordered_map<std::int64_t, std::int32_t> slotById;
            for (const auto& [id, rank] : kept) {
              const auto slot = static_cast<std::int32_t>(stats.size());
              if (flat && id >= 0) {
                slotOf[static_cast<std::size_t>(id)] = slot;
              } else {
                slotById.emplace(id, slot);
              }
              stats.push_back(history::HistoryCandidate{id, std::numeric_limits<std::int64_t>::min(), 0, rank});
            }
            auto slotFor = [&](std::int64_t item) -> std::int32_t {
              if (flat && item >= 0) return item <= largest ? slotOf[static_cast<std::size_t>(item)] : -1;
              const auto found = slotById.find(item);
              return found == slotById.end() ? -1 : found->second;
            };
            auto st = prepared(*db_, "SELECT item_id, visited_at FROM history_visits");
            while (must(st->step())) {
              const std::int32_t slot = slotFor(must(st->int64(0)));
              if (slot < 0) continue;
              auto& candidate = stats[static_cast<std::size_t>(slot)];
              candidate.last_visit_ms = std::max(candidate.last_visit_ms, must(st->int64(1)));
              if (candidate.visits < std::numeric_limits<std::uint32_t>::max()) ++candidate.visits;
            }
            for (const auto& candidate : stats) {
              if (candidate.visits > 0) candidates.push_back(candidate);
            }
          }

          return bestPages(*db_, candidates, order, limit);
        },
        TransactionEnd::rollback);
  });
}

StoreResult<void> Store::read_visit_totals(history::VisitTotals& totals) {
  return attempt([&] {
    // Table order: reading through an index would look every visit up at random.
    auto st = prepared(*db_, "SELECT item_id, visited_at FROM history_visits");
    while (must(st->step())) totals.add(must(st->int64(0)), must(st->int64(1)));
  });
}

StoreResult<void> Store::read_lowered_pages(history::LoweredPages& pages) {
  return attempt([&] {
    auto st = prepared(*db_, "SELECT id, url, title FROM history_items");
    while (must(st->step())) pages.put(must(st->int64(0)), must(st->textView(2)), must(st->textView(1)));
  });
}

StoreResult<void> Store::refresh_lowered_page(std::string_view url, history::LoweredPages& pages) {
  return attempt([&] {
    auto st = prepared(*db_, "SELECT id, title FROM history_items WHERE url = ?1", url);
    if (must(st->step())) pages.put(must(st->int64(0)), must(st->textView(1)), url);
  });
}

StoreResult<std::optional<std::string>> Store::history_url(std::int64_t itemId) {
  return attempt([&]() -> std::optional<std::string> {
    auto st = prepared(*db_, "SELECT url FROM history_items WHERE id = ?1", itemId);
    if (!must(st->step())) return std::nullopt;
    return must(st->text(0));
  });
}

StoreResult<std::vector<history::RankedPage>> Store::ranked_pages(std::span<history::HistoryCandidate> candidates,
                                                                  const history::CandidateOrder& order,
                                                                  std::uint32_t limit) {
  return attempt([&] {
    if (limit == 0 || candidates.empty()) return std::vector<history::RankedPage>();
    return transact(
        *db_, [&] { return bestPages(*db_, candidates, order, limit); }, TransactionEnd::rollback);
  });
}

StoreResult<std::optional<std::int64_t>> Store::history_item_id(std::string_view url) {
  return attempt([&]() -> std::optional<std::int64_t> {
    auto st = prepared(*db_, "SELECT id FROM history_items WHERE url = ?1", url);
    if (!must(st->step())) return std::nullopt;
    return must(st->int64(0));
  });
}

}  // namespace velmora_store::store
