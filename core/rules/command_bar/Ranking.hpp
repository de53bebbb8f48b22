#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/rules/history/QueryMatch.hpp"
#include "interface/types/TabRecords.hpp"

// Ranking of open tabs, action names and history pages against what is typed in the command bar.
namespace velmora_core::command_bar {

// A typed query made ready: its words and the same words joined by single spaces.
struct Query {
  history::Words words;
  std::string text;
};

// Nothing when the typed text holds no word.
std::optional<Query> make_query(std::string_view typed);

// Smaller is better: 0 the title begins with the query's text, 1 every word at a word start of the
// title, 2 some word only in the address.
using Rank = std::uint8_t;

// Both sides are lower-cased first; nothing when the words do not match.
std::optional<Rank> rank_of(const Query& query, std::string_view title, std::string_view address);

// The same rank for a title and an address that are lower-cased already.
std::optional<Rank> rank_of_lowered(const Query& query, std::string_view lowerTitle, std::string_view lowerAddress);

// The ids of the matching tabs, best first, at most `limit`. The active tab and tabs without a
// page that are not resting never match.
std::vector<std::uint64_t> search_tabs(std::string_view query, const std::vector<velmora_interface::TabEntry>& tabs,
                                       std::optional<std::uint64_t> active, std::uint32_t limit);

// Indices into `names` of the matching action names, best first.
std::vector<std::uint32_t> search_actions(std::string_view query, const std::vector<std::string>& names);

}  // namespace velmora_core::command_bar
