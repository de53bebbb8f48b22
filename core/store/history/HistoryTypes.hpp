#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora_store::history {

// An address that passed a ranking filter.
struct HistoryCandidate {
  std::int64_t item_id = 0;
  std::int64_t last_visit_ms = 0;
  std::uint32_t visits = 0;
  std::uint8_t rank = 0;
};

struct RankedPage {
  std::string url;
  std::string title;
  std::uint32_t visits = 0;
  std::int64_t last_visit_ms = 0;
  friend bool operator==(const RankedPage&, const RankedPage&) = default;
};

struct HistoryEntry {
  std::string url;
  std::string title;
  std::int64_t visited_at_ms = 0;
  friend bool operator==(const HistoryEntry&, const HistoryEntry&) = default;
};

struct HistoryDay {
  std::int64_t start_ms = 0;
  std::vector<HistoryEntry> entries;
  friend bool operator==(const HistoryDay&, const HistoryDay&) = default;
};

struct DayPage {
  std::vector<HistoryDay> days;
  std::optional<std::int64_t> next_day_ms;
  friend bool operator==(const DayPage&, const DayPage&) = default;
};

struct Visit {
  std::string url;
  std::string title;
  std::int64_t visited_at_ms = 0;
  friend bool operator==(const Visit&, const Visit&) = default;
};

// Filters see a row's (title, address). The page filter keeps or drops; the ranking filter
// answers a rank (lower is better) or none.
using PageFilter = std::function<bool(std::string_view title, std::string_view url)>;
using RankFilter = std::function<std::optional<std::uint8_t>(std::string_view title, std::string_view url)>;
using CandidateOrder = std::function<std::strong_ordering(const HistoryCandidate&, const HistoryCandidate&)>;

}  // namespace velmora_store::history
