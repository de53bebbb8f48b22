/*
 * Checks the sentences the updates model makes from its activity, the automatic setting and the
 * time of the last check, and that it tells its observers only of real changes. The zone, locale
 * and clock are fixed to Berlin, US English and a chosen moment, so words like "today" don't
 * depend on the machine. No updater takes part: the tests set the model's state directly.
 */
#include <gtest/gtest.h>

#include <memory>

#include "shell/base/Tracker.hpp"
#include "shell/updates/UpdatesModel.hpp"

namespace velmora::updates {
namespace {

using A = UpdatesActivity;

std::unique_ptr<icu::TimeZone> berlinZone() {
  return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone("Europe/Berlin"));
}

history::HistoryCalendar berlin() { return history::HistoryCalendar(*berlinZone(), icu::Locale("en", "US")); }

// Takes the month from 1 to 12, while ICU counts from 0, so June is passed as 6 and set as 5.
StorageDate local(int year, int month, int day, int hour, int minute = 0) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::Calendar> calendar(
      icu::Calendar::createInstance(*berlinZone(), icu::Locale("en", "US"), status));
  // A new calendar holds the current time; without clearing, its milliseconds would stay in the
  // result.
  calendar->clear();
  calendar->set(year, month - 1, day, hour, minute, 0);
  return dateFromMilliseconds(static_cast<std::int64_t>(calendar->getTime(status)));
}

// The short time as the locale writes it, for comparing whole sentences.
std::string timeOf(StorageDate date) { return history::formatDate(*history::makeShortTimeFormatter(berlin()), date); }

class UpdatesModelTest : public ::testing::Test {
 protected:
  // Wednesday, June 12, 2024, 10:00 in Berlin; the days in the sentences below are counted from
  // here.
  base::ManualClock clock_{millisecondsSince1970(local(2024, 6, 12, 10))};
  UpdatesModel model_{"0.3", clock_, berlin()};
};

TEST_F(UpdatesModelTest, StatusSentences) {
  // Eight days back, so it is named by weekday and date, without the year because that is the
  // current one.
  const StorageDate lastWeek = local(2024, 6, 4, 9, 5);
  const StorageDate yesterdayEvening = local(2024, 6, 11, 21, 30);
  const StorageDate earlierToday = local(2024, 6, 12, 8, 15);
  struct Case {
    A activity;
    bool automatic;
    std::optional<StorageDate> lastCheck;
    std::string line;
  };
  // "Up to date" needs both automatic checks and a known last check; without the time it falls
  // back to the once-a-day sentence, and with automatic checks off the sentence about asking wins.
  const Case cases[] = {
      {A::found("0.4"), true, std::nullopt, "Velmora 0.4 is available."},
      {A::downloading("0.4"), true, std::nullopt, "Downloading Velmora 0.4\u2026"},
      {A::ready("0.4"), false, std::nullopt, "Velmora 0.4 installs when Velmora quits."},
      {A::checking(), true, lastWeek, "Checking for updates\u2026"},
      {A::failed(), true, std::nullopt, "Couldn't check for updates."},
      {A::failed(), true, yesterdayEvening,
       "Couldn't check for updates. Checked last yesterday at " + timeOf(yesterdayEvening) + "."},
      {A::notInApplications(), true, std::nullopt, "Velmora updates itself once it's installed in your home folder."},
      {A::unavailable(), true, earlierToday, "This build of Velmora doesn't update itself."},
      {A::idle(), true, earlierToday, "Velmora checks for updates once a day."},
      {A::upToDate(), true, std::nullopt, "Velmora checks for updates once a day."},
      {A::upToDate(), true, earlierToday, "Up to date. Checked today at " + timeOf(earlierToday) + "."},
      {A::upToDate(), false, earlierToday,
       "Velmora checks only when you ask. Checked last today at " + timeOf(earlierToday) + "."},
      {A::idle(), false, std::nullopt, "Velmora checks only when you ask."},
      {A::idle(), false, lastWeek,
       "Velmora checks only when you ask. Checked last on Tuesday, June 4 at " + timeOf(lastWeek) + "."},
  };
  for (const Case& c : cases) {
    model_.setActivity(c.activity);
    model_.setChecksAutomatically(c.automatic);
    model_.setLastCheck(c.lastCheck);
    EXPECT_EQ(model_.statusLine(), c.line);
  }
}

TEST_F(UpdatesModelTest, DaysAcrossYearsAndTheDaylightSavingChange) {
  // The day after the autumn change is 25 hours long; its evening is still "yesterday" the next day.
  clock_.setWallMilliseconds(millisecondsSince1970(local(2024, 10, 28, 0, 30)));
  EXPECT_EQ(model_.dayAndTime(local(2024, 10, 27, 0, 5)), "yesterday at " + timeOf(local(2024, 10, 27, 0, 5)));
  EXPECT_EQ(model_.dayAndTime(local(2024, 10, 28, 0, 10)), "today at " + timeOf(local(2024, 10, 28, 0, 10)));
  // Three days after December 30 but in another year, so the date has to name its year.
  clock_.setWallMilliseconds(millisecondsSince1970(local(2025, 1, 2, 9)));
  EXPECT_EQ(model_.dayAndTime(local(2024, 12, 30, 9)),
            "on Monday, December 30, 2024 at " + timeOf(local(2024, 12, 30, 9)));
}

TEST_F(UpdatesModelTest, SettersTellOnlyOnAChange) {
  int changes = 0;
  // Reading with `get` makes the tracker depend on the activity, which the `peek` of other tests
  // is not used for.
  base::Tracker tracker([&] {
    (void)model_.activity().get();
    ++changes;
  });
  // The model starts out idle, so this sets an equal value and must leave the tracker untouched.
  model_.setActivity(A::idle());
  EXPECT_FALSE(tracker.isPending());
  model_.setActivity(A::found("1"));
  EXPECT_TRUE(tracker.isPending());
  EXPECT_EQ(model_.version(), "0.3");
  EXPECT_EQ(model_.actions(), nullptr);
}

}  // namespace
}  // namespace velmora::updates
