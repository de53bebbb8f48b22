/*
 * Grades titles and addresses against typed words, and orders open tabs and action names by that
 * grade. Typed text first becomes a Query; the history matcher then decides from its words whether
 * an entry matches at all, and only matching entries are ranked. Tabs are sorted by rank with
 * tie-breaks, while action names keep their given order within two groups.
 */
#include "core/rules/command_bar/Ranking.hpp"

#include <algorithm>
#include <limits>

#include "core/rules/text/Text.hpp"

namespace velmora_core::command_bar {

namespace vi = velmora_interface;

std::optional<Query> make_query(std::string_view typed) {
  auto words = history::query_words(typed);
  if (!words) return std::nullopt;
  Query query{std::move(*words), {}};
  for (const std::string& word : query.words) {
    if (!query.text.empty()) query.text += ' ';
    query.text += word;
  }
  return query;
}

namespace {

// Call it only for a match: any quality other than inTitle, noMatch included, would come out as 2.
// The prefix test goes first, so it outranks an ordinary title match.
Rank rankOfMatch(const Query& query, std::string_view lowerTitle, history::MatchQuality quality) {
  if (lowerTitle.starts_with(query.text)) return Rank{0};
  return quality == history::MatchQuality::inTitle ? Rank{1} : Rank{2};
}

}  // namespace

std::optional<Rank> rank_of(const Query& query, std::string_view title, std::string_view address) {
  const std::string lowerTitle = text::toLower(title);
  // The address goes in as a callable, so it is lower-cased only if the matcher asks for it.
  const auto quality = history::query_match_with(query.words, lowerTitle, [address] { return text::toLower(address); });
  if (quality == history::MatchQuality::noMatch) return std::nullopt;
  return rankOfMatch(query, lowerTitle, quality);
}

std::optional<Rank> rank_of_lowered(const Query& query, std::string_view lowerTitle, std::string_view lowerAddress) {
  const auto quality = history::query_match(query.words, lowerTitle, lowerAddress);
  if (quality == history::MatchQuality::noMatch) return std::nullopt;
  return rankOfMatch(query, lowerTitle, quality);
}

std::vector<std::uint64_t> search_tabs(std::string_view typed, const std::vector<vi::TabEntry>& tabs,
                                       std::optional<std::uint64_t> active, std::uint32_t limit) {
  const auto query = make_query(typed);
  if (!query || limit == 0) return {};
  struct Candidate {
    Rank rank;
    std::uint64_t lastFront;
    std::uint64_t id;
  };
  std::vector<Candidate> candidates;
  for (const vi::TabEntry& tab : tabs) {
    if (active && tab.id == *active) continue;
    if (!tab.hasPage && tab.rest != vi::TabRest::resting) continue;
    if (const auto rank = rank_of(*query, tab.title, tab.url)) candidates.push_back({*rank, tab.lastFront, tab.id});
  }
  // Equal ranks are settled by the larger lastFront, then by the smaller id, so the result doesn't
  // depend on the order of the tabs passed in.
  std::stable_sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.lastFront != b.lastFront) return a.lastFront > b.lastFront;
    return a.id < b.id;
  });
  // Cut only after sorting, so the limit drops the worst matches rather than the last ones found.
  const std::size_t count = std::min<std::size_t>(candidates.size(), limit);
  std::vector<std::uint64_t> ids;
  ids.reserve(count);
  for (std::size_t i = 0; i < count; ++i) ids.push_back(candidates[i].id);
  return ids;
}

std::vector<std::uint32_t> search_actions(std::string_view typed, const std::vector<std::string>& names) {
  const auto query = make_query(typed);
  if (!query) return {};
  // Two lists stand in for a sort and keep the order of the names: if 0, 2 and 5 match and only 5
  // has rank 0, the result is 5, 0, 2.
  std::vector<std::uint32_t> first;
  std::vector<std::uint32_t> others;
  // Capped so that each index fits the 32-bit result.
  const std::size_t count = std::min<std::size_t>(names.size(), std::numeric_limits<std::uint32_t>::max());
  for (std::size_t index = 0; index < count; ++index) {
    const auto rank = rank_of(*query, names[index], {});
    if (!rank) continue;
    (*rank == 0 ? first : others).push_back(static_cast<std::uint32_t>(index));
  }
  first.insert(first.end(), others.begin(), others.end());
  return first;
}

}  // namespace velmora_core::command_bar
