#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "shell/history/ClearHistorySpan.hpp"
#include "shell/history/tests/HistoryTestTimes.hpp"

namespace velmora::history {
namespace {

using testing::hour;
using testing::minute;

// Berlin wall times as milliseconds since 1970 (UTC+1 in winter, UTC+2 in summer).
// 2024-01-10 00:00 CET.
constexpr std::int64_t jan10 = 1'704'841'200'000;
// 2024-03-31 00:00 CET: the clocks jump from 02:00 to 03:00 that night (a 23-hour day).
constexpr std::int64_t mar31 = 1'711'839'600'000;
// 2024-10-27 00:00 CEST: the clocks go back from 03:00 to 02:00 that night (a 25-hour day).
constexpr std::int64_t oct27 = 1'729'980'000'000;

struct Case {
  const char* what;
  ClearSpan span;
  std::int64_t now;
  std::optional<std::int64_t> start;
};

TEST(ClearHistorySpanTest, StartsInTheLocalCalendar) {
  const Case cases[] = {
      // 00:20: the last hour reaches back into yesterday, today is only 20 minutes old.
      {"last hour just after midnight", ClearSpan::lastHour, jan10 + 20 * minute, jan10 - 40 * minute},
      {"today just after midnight", ClearSpan::today, jan10 + 20 * minute, jan10},
      {"today and yesterday just after midnight", ClearSpan::todayAndYesterday, jan10 + 20 * minute, jan10 - 24 * hour},
      {"today at midnight itself", ClearSpan::today, jan10, jan10},
      {"today in the evening", ClearSpan::today, jan10 + 23 * hour + 59 * minute, jan10},
      // The day after the spring change: yesterday had 23 hours, so it began 47 hours before today's
      // midnight plus one, not 48.
      {"today and yesterday after the spring change", ClearSpan::todayAndYesterday, mar31 + 23 * hour + 30 * minute,
       mar31},
      {"today on the day of the spring change", ClearSpan::today, mar31 + 10 * hour, mar31},
      {"today and yesterday the day after the spring change", ClearSpan::todayAndYesterday,
       mar31 + 23 * hour + 12 * hour, mar31},
      // The day after the autumn change: yesterday had 25 hours.
      {"today and yesterday the day after the autumn change", ClearSpan::todayAndYesterday,
       oct27 + 25 * hour + 9 * hour, oct27},
      {"today on the day after the autumn change", ClearSpan::today, oct27 + 25 * hour + 9 * hour, oct27 + 25 * hour},
      {"last hour across the autumn change", ClearSpan::lastHour, oct27 + 3 * hour, oct27 + 2 * hour},
      {"all history", ClearSpan::allHistory, jan10, std::nullopt},
  };
  const HistoryCalendar calendar = testing::calendarIn("Europe/Berlin", icu::Locale("en", "GB"));
  for (const auto& each : cases) {
    const auto start = clearSpanStart(each.span, dateFromMilliseconds(each.now), calendar);
    ASSERT_EQ(start.has_value(), each.start.has_value()) << each.what;
    if (start) {
      EXPECT_EQ(millisecondsSince1970(*start), *each.start) << each.what;
    }
  }
}

TEST(ClearHistorySpanTest, NamesTheChoicesInOrder) {
  std::string names;
  for (const auto span : allClearSpans) names += std::string(clearSpanText(span)) + "|";
  EXPECT_EQ(names, "the last hour|today|today and yesterday|all history|");
}

}  // namespace
}  // namespace velmora::history
