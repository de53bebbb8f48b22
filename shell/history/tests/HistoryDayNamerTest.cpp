/*
 * Checks how days are named relative to the present and how a span of time is cut into local day
 * starts, with Berlin as the zone because its clock changes make days of 23 and 25 hours. Wall
 * times are turned into stored dates by local(), so the tables can be written in local time while
 * the code under test gets absolute times. The last test covers equality of the stored history
 * values.
 */
#include <gtest/gtest.h>

#include <memory>

#include "shell/history/HistoryDayNamer.hpp"
#include "shell/history/tests/HistoryTestTimes.hpp"
#include "shell/storage/HistoryPage.hpp"

namespace velmora::history {
namespace {

// A Berlin wall time as a date.
StorageDate local(int year, int month, int day, int hour = 12, int minute = 0) {
  std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone("Europe/Berlin"));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> calendar(icu::Calendar::createInstance(*zone, icu::Locale("en", "US"), status));
  // Clearing drops the current time that a new calendar holds. Without it the milliseconds would
  // remain, and a date built for 0:00 would not equal a day start.
  calendar->clear();
  // ICU counts months from zero, so June is passed as 5.
  calendar->set(year, month - 1, day, hour, minute, 0);
  const UDate value = calendar->getTime(status);
  EXPECT_TRUE(U_SUCCESS(status));
  return dateFromMilliseconds(static_cast<std::int64_t>(value));
}

TEST(HistoryDayNamerTest, NamesDaysAsSeenFromThePresent) {
  const HistoryDayNamer namer(testing::calendarIn("Europe/Berlin"));
  struct Case {
    StorageDate day;
    StorageDate now;
    std::string name;
  };
  // The calendar day decides, not the hours between: 23:30 on 31 October is "Yesterday" only an
  // hour later. From two days back the full date is used, with the year added only when it differs
  // from the present one.
  const Case cases[] = {
      {local(2021, 6, 10, 23, 59), local(2021, 6, 10, 0, 1), "Today"},  // later the same day
      {local(2021, 6, 10, 0, 0), local(2021, 6, 10, 23, 59), "Today"},
      {local(2020, 12, 31, 8), local(2021, 1, 1, 9), "Yesterday"},  // across the year boundary
      {local(2020, 12, 30, 8), local(2021, 1, 1, 9), "Wednesday, December 30, 2020"},
      {local(2021, 6, 8, 8), local(2021, 6, 10, 9), "Tuesday, June 8"},
      {local(2019, 6, 10, 8), local(2021, 6, 10, 9), "Monday, June 10, 2019"},  // another year
      // The day after the spring change has 23 hours; its start is still "Yesterday" at its end.
      {local(2021, 3, 28, 0, 0), local(2021, 3, 29, 0, 30), "Yesterday"},
      {local(2021, 10, 31, 23, 30), local(2021, 11, 1, 0, 30), "Yesterday"},
  };
  for (const auto& c : cases) EXPECT_EQ(namer.name(c.day, c.now), c.name);
}

TEST(HistoryDayNamerTest, CopiesNameAlike) {
  const HistoryDayNamer namer(testing::calendarIn("Europe/Berlin"));
  const HistoryDayNamer copy = namer;
  EXPECT_EQ(copy.name(local(2021, 6, 8), local(2021, 6, 10)), namer.name(local(2021, 6, 8), local(2021, 6, 10)));
}

TEST(HistoryDayStartsTest, ListsLocalDayStartsNewestFirst) {
  const auto calendar = testing::calendarIn("Europe/Berlin");
  const StorageDate now = local(2021, 6, 10, 15);
  struct Case {
    StorageDate cutoff;
    std::size_t count;
  };
  // Both end days count, so 8 June to 10 June gives three starts and 365 days back gives 366,
  // which is also the cap. A cutoff on a later day gives an empty list.
  const Case cases[] = {
      {local(2021, 6, 10, 1), 1},     // the same day
      {local(2021, 6, 11, 1), 0},     // a later day
      {local(2021, 6, 8, 20), 3},     // two days back
      {local(2020, 6, 10, 15), 366},  // 365 days back
      {local(2015, 1, 1), 366},       // capped however far back
  };
  for (const auto& c : cases) {
    const auto starts = dayStarts(now, c.cutoff, calendar);
    ASSERT_EQ(starts.size(), c.count);
    // An empty list has no front() to read.
    if (c.count > 0) {
      EXPECT_EQ(starts.front(), local(2021, 6, 10, 0, 0));
    }
  }
}

TEST(HistoryDayStartsTest, GivesOneStartPerDayAcrossDaylightSavingChanges) {
  const auto calendar = testing::calendarIn("Europe/Berlin");
  // 28 March 2021 has 23 hours in Berlin, 31 October 2021 has 25.
  const auto spring = dayStarts(local(2021, 3, 29, 12), local(2021, 3, 27, 12), calendar);
  // Midnight on the 28th is 23:00 UTC the evening before, but midnight on the 29th is 22:00 UTC,
  // as summer time has begun. Stepping back by a fixed 24 hours would miss the earlier midnight by
  // an hour.
  const std::vector<StorageDate> springExpected{local(2021, 3, 29, 0, 0), local(2021, 3, 28, 0, 0),
                                                local(2021, 3, 27, 0, 0)};
  EXPECT_EQ(spring, springExpected);
  EXPECT_EQ(spring[0] - spring[1], std::chrono::hours(23));
  const auto autumn = dayStarts(local(2021, 11, 1, 12), local(2021, 10, 31, 12), calendar);
  ASSERT_EQ(autumn.size(), 2u);
  // Here the offset falls from two hours to one between the midnights, which adds the extra hour.
  EXPECT_EQ(autumn[0] - autumn[1], std::chrono::hours(25));
}

}  // namespace
}  // namespace velmora::history

namespace velmora {
namespace {

TEST(HistoryValuesTest, EqualityComparesEveryField) {
  const storage::HistoryEntry entry{"https://a.example/", "A", dateFromMilliseconds(1000)};
  storage::HistoryEntry later = entry;
  // Changes only the last value of the entry, so a comparison that stopped at the address and
  // title would fail here. The page below is treated the same way through its next date.
  later.visited = dateFromMilliseconds(2000);
  EXPECT_NE(entry, later);
  const storage::HistoryPage page{{storage::HistoryDay{dateFromMilliseconds(0), {entry}}}, dateFromMilliseconds(0)};
  storage::HistoryPage last = page;
  last.next.reset();
  EXPECT_NE(page, last);
}

}  // namespace
}  // namespace velmora
