/*
 * Turns a choice of span into its wording and into the instant clearing starts from, leaving the
 * day arithmetic to the calendar.
 */
#include "shell/history/ClearHistorySpan.hpp"

#include <chrono>

namespace velmora::history {

std::string_view clearSpanText(ClearSpan span) {
  switch (span) {
    case ClearSpan::lastHour:
      return "the last hour";
    case ClearSpan::today:
      return "today";
    case ClearSpan::todayAndYesterday:
      return "today and yesterday";
    case ClearSpan::allHistory:
      return "all history";
  }
  return "the last hour";
}

std::optional<StorageDate> clearSpanStart(ClearSpan span, StorageDate now, const HistoryCalendar& calendar) {
  switch (span) {
    case ClearSpan::lastHour:
      return now - std::chrono::hours(1);
    case ClearSpan::today:
      return calendar.startOfDay(now);
    case ClearSpan::todayAndYesterday:
      // At 15:00 on 10 March this goes to the start of 10 March, a day back, then to the start of
      // 9 March, in case the two days start at different wall times.
      return calendar.startOfDay(calendar.dayBefore(calendar.startOfDay(now)));
    case ClearSpan::allHistory:
      return std::nullopt;
  }
  return now - std::chrono::hours(1);
}

}  // namespace velmora::history
