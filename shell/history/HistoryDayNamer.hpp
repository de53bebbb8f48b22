#pragma once

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/storage/StorageTime.hpp"

namespace velmora::history {

// Local-day arithmetic in one time zone with the locale's calendar. Copies share nothing; every
// question works on a copy of the calendar, so a const calendar answers from any number of users.
class HistoryCalendar {
 public:
  HistoryCalendar(const icu::TimeZone& zone, const icu::Locale& locale);
  // The user's current time zone and locale.
  static HistoryCalendar current();

  HistoryCalendar(const HistoryCalendar& other);
  HistoryCalendar& operator=(const HistoryCalendar& other);

  bool sameDay(StorageDate a, StorageDate b) const;
  int year(StorageDate date) const;
  // The first instant of the local day holding the date.
  StorageDate startOfDay(StorageDate date) const;
  // The same wall time one day earlier (the start of a day stays the start of the day before).
  StorageDate dayBefore(StorageDate date) const;
  // The date at this hour, minute and second of the date's local day; none when that wall time
  // does not exist (a daylight-saving jump).
  std::optional<StorageDate> atTime(StorageDate day, int hour, int minute) const;

  const icu::Calendar& calendar() const { return *calendar_; }
  const icu::Locale& locale() const { return locale_; }

 private:
  std::unique_ptr<icu::Calendar> at(StorageDate date) const;

  icu::Locale locale_;
  std::unique_ptr<icu::Calendar> calendar_;
};

// Names a history day as its heading reads: "Today", "Yesterday", or the weekday, day and month
// (with the year for another year) in the user's locale. The formatters are made once; copies share
// them.
class HistoryDayNamer {
 public:
  explicit HistoryDayNamer(const HistoryCalendar& calendar);

  std::string name(StorageDate day, StorageDate now) const;

 private:
  HistoryCalendar calendar_;
  std::shared_ptr<const icu::DateFormat> thisYear_;
  std::shared_ptr<const icu::DateFormat> otherYear_;
};

// A formatter for the pattern the locale prefers for the skeleton, in the calendar's time zone.
std::shared_ptr<const icu::DateFormat> makeFormatter(const char* skeleton, const HistoryCalendar& calendar);
// The locale's short time of day ("9:41 AM", "09:41"), in the calendar's time zone.
std::shared_ptr<const icu::DateFormat> makeShortTimeFormatter(const HistoryCalendar& calendar);
// The formatter's text for the date, as UTF-8.
std::string formatDate(const icu::DateFormat& formatter, StorageDate date);

// The starts of the local days from the present day back to the cutoff's day, newest first: at
// most 366 (today and the 365 days before it); empty when the cutoff lies on a later day.
std::vector<StorageDate> dayStarts(StorageDate now, StorageDate cutoff, const HistoryCalendar& calendar);

}  // namespace velmora::history
