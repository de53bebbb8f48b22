// The facade's history listing and its two ranked searches, built on the engine's history
// operations with the core's query rules.
#include "core/rules/command_bar/Ranking.hpp"
#include "core/rules/command_bar/Site.hpp"
#include "core/store/storage/Conversions.hpp"
#include "core/store/storage/HistoryQuery.hpp"
#include "core/store/storage/Store.hpp"

namespace velmora_core::command_bar {

void collect_left_out(const std::vector<std::string>& addresses, std::unordered_set<std::string>& set) {
  for (const auto& address : addresses) set.emplace(without_fragment(address));
}

}  // namespace velmora_core::command_bar

namespace velmora_core::storage {

namespace {

using Engine = velmora_store::store::Store;
using velmora_store::history::HistoryCandidate;
using velmora_store::history::LoweredPage;
using velmora_store::history::RankedPage;

constexpr std::size_t kHistoryPageLimit = 200;

velmora_store::store::StoreResult<std::vector<vi::HistoryHit>> hitsOf(
    velmora_store::store::StoreResult<std::vector<RankedPage>>&& pages) {
  if (!pages) return std::unexpected(std::move(pages.error()));
  std::vector<vi::HistoryHit> hits;
  hits.reserve(pages->size());
  for (const auto& page : *pages) hits.push_back(hit_of(page));
  return hits;
}

// What the store keeps in memory beside the database, read the first time it is needed; a failed
// read keeps nothing, so the next call reads again.
template <class Kept, class Read>
velmora_store::store::StoreResult<const Kept*> kept(std::optional<Kept>& slot, Read read) {
  if (!slot) {
    slot.emplace();
    if (auto done = read(*slot); !done) {
      slot.reset();
      return std::unexpected(std::move(done.error()));
    }
  }
  return &*slot;
}

}  // namespace

velmora_store::store::StoreResult<const velmora_store::history::VisitTotals*> Store::visitTotals(Engine& engine) {
  return kept(totals_, [&](velmora_store::history::VisitTotals& into) { return engine.read_visit_totals(into); });
}

velmora_store::store::StoreResult<const velmora_store::history::LoweredPages*> Store::loweredPages(Engine& engine) {
  return kept(pages_, [&](velmora_store::history::LoweredPages& into) { return engine.read_lowered_pages(into); });
}

StorageResult<void> Store::prepare_history_search() {
  return locked([&](Engine& e) -> velmora_store::store::StoreResult<void> {
    auto pages = loweredPages(e);
    if (!pages) return std::unexpected(std::move(pages.error()));
    if (auto totals = visitTotals(e); !totals) return std::unexpected(std::move(totals.error()));
    // A search that matches many pages would otherwise write its candidates into memory the
    // process has never touched, and the first touch of each memory page is a fault that costs
    // far more than the search itself (a first key press took three times a steady one).
    // Filling the list once here, for as many candidates as there are pages, leaves memory that
    // every later search reuses.
    if (candidates_.capacity() < (*pages)->all().size()) {
      candidates_.resize((*pages)->all().size());
      candidates_.clear();
    }
    return e.prepare_history_page_search();
  });
}

bool Store::history_search_prepared() {
  std::lock_guard guard(mutex_);
  return pages_.has_value() && totals_.has_value();
}

StorageResult<vi::HistoryPageRecord> Store::history_page(std::string_view words,
                                                         const std::vector<std::int64_t>& dayStartsMs,
                                                         std::int64_t fromDayMs, std::int64_t cutoffMs) {
  const auto split = history::query_words(words);
  return locked([&](Engine& e) -> velmora_store::store::StoreResult<vi::HistoryPageRecord> {
    auto page = [&]() -> velmora_store::store::StoreResult<velmora_store::history::DayPage> {
      if (!split) return e.history_page(dayStartsMs, fromDayMs, cutoffMs, kHistoryPageLimit, std::nullopt);
      auto pages = loweredPages(e);
      if (!pages) return std::unexpected(std::move(pages.error()));
      std::vector<std::int64_t> kept;
      const auto& all = (*pages)->all();
      if (split->size() == 1 && split->front().size() == 1 && static_cast<unsigned char>(split->front()[0]) < 0x80) {
        // A search's first keystroke: each page already knows which single characters match it.
        const auto character = static_cast<unsigned char>(split->front()[0]);
        for (const auto& lowered : all) {
          if (lowered.single_characters.test(character)) kept.push_back(lowered.item_id);
        }
      } else {
        for (const auto& lowered : all) {
          if (history::query_match(*split, lowered.title, lowered.url) != history::MatchQuality::noMatch) {
            kept.push_back(lowered.item_id);
          }
        }
      }
      return e.history_page_of(dayStartsMs, fromDayMs, cutoffMs, kHistoryPageLimit, kept);
    }();
    if (!page) return std::unexpected(std::move(page.error()));
    return record_of(*page);
  });
}

template <class RankOf, class MayLeaveOut, class LeavesOut>
velmora_store::store::StoreResult<std::vector<vi::HistoryHit>> Store::rankedHistory(
    Engine& engine, RankOf rankOf, MayLeaveOut mayLeaveOut, LeavesOut leavesOut,
    const velmora_store::history::CandidateOrder& order, std::uint32_t limit) {
  auto totals = visitTotals(engine);
  if (!totals) return std::unexpected(std::move(totals.error()));
  auto pages = loweredPages(engine);
  if (!pages) return std::unexpected(std::move(pages.error()));

  std::vector<HistoryCandidate>& candidates = candidates_;
  candidates.clear();
  for (const auto& page : (*pages)->all()) {
    const std::optional<command_bar::Rank> rank = rankOf(page);
    if (!rank) continue;
    const velmora_store::history::PageTotals* counted = (*totals)->find(page.item_id);
    if (!counted) continue;
    if (mayLeaveOut(page.plain_key)) {
      // Only the stored address itself tells whether the page is one to leave out.
      auto stored = engine.history_url(page.item_id);
      if (!stored) return std::unexpected(std::move(stored.error()));
      if (*stored && leavesOut(command_bar::without_fragment(**stored))) continue;
    }
    candidates.push_back(HistoryCandidate{page.item_id, counted->last_visit_ms, counted->visits, *rank});
  }
  return hitsOf(engine.ranked_pages(candidates, order, limit));
}

StorageResult<std::vector<vi::HistoryHit>> Store::command_bar_history(std::string_view query,
                                                                      const std::vector<std::string>& leaveOut,
                                                                      std::uint32_t limit) {
  const auto ranking = command_bar::make_query(query);
  if (!ranking) return std::vector<vi::HistoryHit>();
  std::unordered_set<std::string> leftOut;
  command_bar::collect_left_out(leaveOut, leftOut);
  std::unordered_set<std::size_t> leftOutKeys;
  for (const auto& address : leftOut) leftOutKeys.insert(velmora_store::history::LoweredPages::key_of(address));

  auto order = [](const HistoryCandidate& a, const HistoryCandidate& b) {
    if (auto c = a.rank <=> b.rank; c != 0) return c;
    if (auto c = b.visits <=> a.visits; c != 0) return c;
    if (auto c = b.last_visit_ms <=> a.last_visit_ms; c != 0) return c;
    return a.item_id <=> b.item_id;
  };
  return locked([&](Engine& e) {
    return rankedHistory(
        e, [&](const LoweredPage& page) { return command_bar::rank_of_lowered(*ranking, page.title, page.url); },
        [&](std::size_t key) { return leftOutKeys.contains(key); },
        [&](std::string_view address) { return leftOut.contains(std::string(address)); }, order, limit);
  });
}

StorageResult<std::vector<vi::HistoryHit>> Store::site_history(std::string_view url, std::uint32_t limit) {
  const auto site = command_bar::site_of(url);
  if (!site) return std::vector<vi::HistoryHit>();
  const std::string own(command_bar::without_fragment(url));
  const std::size_t ownKey = velmora_store::history::LoweredPages::key_of(own);

  auto order = [](const HistoryCandidate& a, const HistoryCandidate& b) {
    if (auto c = b.last_visit_ms <=> a.last_visit_ms; c != 0) return c;
    return a.item_id <=> b.item_id;
  };
  // The page the bar was opened on is left out of its own site's history.
  return locked([&](Engine& e) {
    return rankedHistory(
        e,
        [&](const LoweredPage& page) { return page.site == site ? std::optional<command_bar::Rank>(0) : std::nullopt; },
        [&](std::size_t key) { return key == ownKey; }, [&](std::string_view address) { return address == own; }, order,
        limit);
  });
}

}  // namespace velmora_core::storage
