#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "shell/history/HistoryDayNamer.hpp"
#include "shell/storage/StorageTime.hpp"

namespace velmora::history {

// How much recent history the clear-history sheet removes, in the order its choice lists them.
enum class ClearSpan : std::uint8_t { lastHour, today, todayAndYesterday, allHistory };

inline constexpr std::array<ClearSpan, 4> allClearSpans{ClearSpan::lastHour, ClearSpan::today,
                                                        ClearSpan::todayAndYesterday, ClearSpan::allHistory};

// The choice's text: "the last hour", "today", "today and yesterday", "all history".
std::string_view clearSpanText(ClearSpan span);

// Where the span starts as seen at `now` in the local calendar: an hour back, the start of today, the
// start of the calendar day before today (not 48 hours back, so a daylight-saving change between
// them counts as it falls), or no start at all for every visit.
std::optional<StorageDate> clearSpanStart(ClearSpan span, StorageDate now, const HistoryCalendar& calendar);

}  // namespace velmora::history
