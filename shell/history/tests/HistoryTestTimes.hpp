#pragma once

#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cstdint>
#include <memory>

#include "shell/history/HistoryDayNamer.hpp"

// Spans and instants in milliseconds since 1970, and calendars in named time zones, for the history
// tests.
namespace velmora::history::testing {

inline constexpr std::int64_t minute = 60'000;
inline constexpr std::int64_t hour = 3'600'000;
inline constexpr std::int64_t dayMs = 86'400'000;
// 2023-11-14 22:13:20 UTC.
inline constexpr std::int64_t nowMs = 1'700'000'000'000;

// A calendar in a time zone ("UTC", "Europe/Berlin"), with the locale's first day of the week.
inline HistoryCalendar calendarIn(const char* zoneName, const icu::Locale& locale = icu::Locale("en", "US")) {
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(zoneName));
  return HistoryCalendar(*zone, locale);
}

}  // namespace velmora::history::testing
