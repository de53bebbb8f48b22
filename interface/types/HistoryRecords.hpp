/*
 * Carries browsing history as nested lists, a page holding days and a day holding entries, along
 * with search hits, retention choices and recent pages. Times are signed 64-bit numbers whose
 * names end in Ms.
 */
#pragma once

#include "interface/wire/Describe.hpp"

namespace velmora_interface {

struct HistoryEntryRecord {
  std::string url{};
  std::string title{};
  std::int64_t visitedAtMs{};
  friend bool operator==(const HistoryEntryRecord&, const HistoryEntryRecord&) = default;
};
VELMORA_RECORD(HistoryEntryRecord, url, title, visitedAtMs)

struct HistoryDayRecord {
  std::int64_t startMs{};
  std::vector<HistoryEntryRecord> entries{};
  friend bool operator==(const HistoryDayRecord&, const HistoryDayRecord&) = default;
};
VELMORA_RECORD(HistoryDayRecord, startMs, entries)

struct HistoryHit {
  std::string url{};
  std::string title{};
  std::uint32_t visits{};
  std::int64_t lastVisitMs{};
  friend bool operator==(const HistoryHit&, const HistoryHit&) = default;
};
VELMORA_RECORD(HistoryHit, url, title, visits, lastVisitMs)

struct HistoryPageRecord {
  std::vector<HistoryDayRecord> days{};
  // Optional, so that having no further day is distinct from a day that starts at 0.
  std::optional<std::int64_t> nextDayMs{};
  friend bool operator==(const HistoryPageRecord&, const HistoryPageRecord&) = default;
};
VELMORA_RECORD(HistoryPageRecord, days, nextDayMs)

VELMORA_ENUM(KeepHistory, day, week, month, year)

struct KeepHistoryChoice {
  KeepHistory keep{};
  std::string id{};
  std::string name{};
  friend bool operator==(const KeepHistoryChoice&, const KeepHistoryChoice&) = default;
};
VELMORA_RECORD(KeepHistoryChoice, keep, id, name)

struct RecentPage {
  // Both fields are strings, so swapping them in the macro alone would still decode but change the
  // bytes.
  std::string url{};
  std::string title{};
  friend bool operator==(const RecentPage&, const RecentPage&) = default;
};
VELMORA_RECORD(RecentPage, url, title)

}  // namespace velmora_interface
