/*
 * Does day arithmetic, date formatting and heading names on top of ICU. Dates cross into ICU as
 * milliseconds in a double and come back as StorageDate. A calendar question works on a fresh
 * clone set to its date, so the stored calendar keeps its state. ICU failures become exceptions,
 * except where a missing wall time is an expected answer.
 */
#include "shell/history/HistoryDayNamer.hpp"

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>

#include <cmath>
#include <stdexcept>

namespace velmora::history {
namespace {

UDate toUDate(StorageDate date) { return std::chrono::duration<double, std::milli>(date.time_since_epoch()).count(); }

StorageDate fromUDate(UDate value) {
  return StorageDate(
      std::chrono::duration_cast<StorageDate::duration>(std::chrono::duration<double, std::milli>(value)));
}

// ICU calls do nothing once the status holds a failure, so one check after a run of calls covers
// them all. Warnings pass.
void check(UErrorCode status, const char* what) {
  if (U_FAILURE(status)) throw std::runtime_error(std::string(what) + ": " + u_errorName(status));
}

}  // namespace

HistoryCalendar::HistoryCalendar(const icu::TimeZone& zone, const icu::Locale& locale) : locale_(locale) {
  UErrorCode status = U_ZERO_ERROR;
  calendar_.reset(icu::Calendar::createInstance(zone, locale, status));
  check(status, "calendar");
}

HistoryCalendar HistoryCalendar::current() {
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
  return HistoryCalendar(*zone, icu::Locale::getDefault());
}

HistoryCalendar::HistoryCalendar(const HistoryCalendar& other)
    : locale_(other.locale_), calendar_(other.calendar_->clone()) {}

HistoryCalendar& HistoryCalendar::operator=(const HistoryCalendar& other) {
  if (this != &other) {
    locale_ = other.locale_;
    calendar_.reset(other.calendar_->clone());
  }
  return *this;
}

std::unique_ptr<icu::Calendar> HistoryCalendar::at(StorageDate date) const {
  std::unique_ptr<icu::Calendar> copy(calendar_->clone());
  UErrorCode status = U_ZERO_ERROR;
  copy->setTime(toUDate(date), status);
  check(status, "calendar time");
  return copy;
}

bool HistoryCalendar::sameDay(StorageDate a, StorageDate b) const {
  UErrorCode status = U_ZERO_ERROR;
  auto first = at(a);
  auto second = at(b);
  // The day number alone would match 1 January of two different years, so the year is compared
  // too.
  const bool same = first->get(UCAL_EXTENDED_YEAR, status) == second->get(UCAL_EXTENDED_YEAR, status) &&
                    first->get(UCAL_DAY_OF_YEAR, status) == second->get(UCAL_DAY_OF_YEAR, status);
  check(status, "calendar day");
  return same;
}

int HistoryCalendar::year(StorageDate date) const {
  UErrorCode status = U_ZERO_ERROR;
  const int value = at(date)->get(UCAL_EXTENDED_YEAR, status);
  check(status, "calendar year");
  return value;
}

StorageDate HistoryCalendar::startOfDay(StorageDate date) const {
  auto copy = at(date);
  UErrorCode status = U_ZERO_ERROR;
  const int year = copy->get(UCAL_EXTENDED_YEAR, status);
  const int day = copy->get(UCAL_DAY_OF_YEAR, status);
  // Dropping every field leaves only the year and day number set below, and the unset time of day
  // then counts as midnight.
  copy->clear();
  copy->set(UCAL_EXTENDED_YEAR, year);
  copy->set(UCAL_DAY_OF_YEAR, day);
  // A midnight that a daylight-saving jump skips resolves to the first instant after the jump.
  copy->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
  copy->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
  const UDate start = copy->getTime(status);
  check(status, "calendar day start");
  return fromUDate(start);
}

StorageDate HistoryCalendar::dayBefore(StorageDate date) const {
  auto copy = at(date);
  UErrorCode status = U_ZERO_ERROR;
  // Moves by a calendar day, not by 24 hours, so 12:00 just after a clock change goes back to
  // 12:00 and not to 11:00 or 13:00.
  copy->add(UCAL_DATE, -1, status);
  const UDate before = copy->getTime(status);
  check(status, "calendar day before");
  return fromUDate(before);
}

std::optional<StorageDate> HistoryCalendar::atTime(StorageDate day, int hour, int minute) const {
  auto copy = at(day);
  UErrorCode status = U_ZERO_ERROR;
  // A strict calendar refuses a wall time that doesn't exist; a lenient one would shift it, say
  // 02:58 to 03:58 on a night when the clocks skip from 02:00 to 03:00.
  copy->setLenient(false);
  copy->set(UCAL_HOUR_OF_DAY, hour);
  copy->set(UCAL_MINUTE, minute);
  copy->set(UCAL_SECOND, 0);
  copy->set(UCAL_MILLISECOND, 0);
  const UDate value = copy->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return fromUDate(value);
}

std::shared_ptr<const icu::DateFormat> makeFormatter(const char* skeleton, const HistoryCalendar& calendar) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(calendar.locale(), status));
  check(status, "date patterns");
  const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString::fromUTF8(skeleton), status);
  check(status, "date pattern");
  auto formatter = std::make_shared<icu::SimpleDateFormat>(pattern, calendar.locale(), status);
  check(status, "date formatter");
  // The formatter keeps its own copy of the calendar and with it the time zone; without this it
  // would format in the default zone.
  formatter->setCalendar(calendar.calendar());
  return formatter;
}

std::shared_ptr<const icu::DateFormat> makeShortTimeFormatter(const HistoryCalendar& calendar) {
  std::shared_ptr<icu::DateFormat> formatter(
      icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, calendar.locale()));
  // This factory has no status argument and reports failure by null.
  if (!formatter) throw std::runtime_error("time formatter");
  formatter->setCalendar(calendar.calendar());
  return formatter;
}

std::string formatDate(const icu::DateFormat& formatter, StorageDate date) {
  icu::UnicodeString text;
  formatter.format(toUDate(date), text);
  std::string out;
  text.toUTF8String(out);
  return out;
}

HistoryDayNamer::HistoryDayNamer(const HistoryCalendar& calendar)
    : calendar_(calendar),
      thisYear_(makeFormatter("EEEEdMMMM", calendar)),
      otherYear_(makeFormatter("EEEEdMMMMy", calendar)) {}

std::string HistoryDayNamer::name(StorageDate day, StorageDate now) const {
  if (calendar_.sameDay(day, now)) return "Today";
  // Compares against the calendar day before, so 23:50 last night is Yesterday at 00:10 although
  // only 20 minutes passed.
  if (calendar_.sameDay(day, calendar_.dayBefore(now))) return "Yesterday";
  return formatDate(calendar_.year(day) == calendar_.year(now) ? *thisYear_ : *otherYear_, day);
}

std::vector<StorageDate> dayStarts(StorageDate now, StorageDate cutoff, const HistoryCalendar& calendar) {
  constexpr std::size_t mostDays = 366;
  const StorageDate last = calendar.startOfDay(cutoff);
  std::vector<StorageDate> starts;
  // Walks back from day start to day start: from 3 May 14:00 with a cutoff of 1 May 09:00 it gives
  // 3, 2 and 1 May. Each step takes the day's start again, because a day whose midnight was
  // skipped may start at 01:00 and the step back keeps that time.
  for (StorageDate day = calendar.startOfDay(now); day >= last && starts.size() < mostDays;
       day = calendar.startOfDay(calendar.dayBefore(day))) {
    starts.push_back(day);
  }
  return starts;
}

}  // namespace velmora::history
