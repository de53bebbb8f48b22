/*
 * Checks the system and manual clocks, then how the environment variable `VELMORA_TEST_HOST`
 * selects the run mode. The clock tests share nothing, while the run mode test changes the process
 * environment and puts it back at its end.
 */
#include <glib.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "shell/base/Clock.hpp"
#include "shell/base/RunMode.hpp"

namespace velmora::base {
namespace {

using namespace std::chrono_literals;

TEST(ClockTest, SystemWallTimeIsMillisecondsSince1970) {
  SystemClock clock;
  // GLib answers in microseconds, hence the division; the two readings are taken at different
  // moments, so a second of difference is allowed.
  const std::int64_t expected = g_get_real_time() / 1000;
  EXPECT_NEAR(static_cast<double>(clock.wallMilliseconds()), static_cast<double>(expected), 1000.0);
}

TEST(ClockTest, ContinuousClockNeverGoesBack) {
  SystemClock clock;
  const auto first = clock.continuous();
  const auto second = clock.continuous();
  EXPECT_GT(first.count(), 0);
  EXPECT_GE(second, first);
}

TEST(ClockTest, ManualClockMovesOnlyWhenTold) {
  ManualClock clock(1'000);
  EXPECT_EQ(clock.wallMilliseconds(), 1'000);
  // Advancing moves both clocks: the wall from 1000 to 2500, the continuous one from 0 to 1500.
  clock.advance(1500ms);
  EXPECT_EQ(clock.wallMilliseconds(), 2'500);
  EXPECT_EQ(clock.continuous(), 1500ms);
  clock.setWallMilliseconds(-5);  // the wall clock may be set back; the continuous one is not
  EXPECT_EQ(clock.wallMilliseconds(), -5);
  EXPECT_EQ(clock.continuous(), 1500ms);
}

TEST(RunModeTest, AnyNonEmptyValueMeansATestHost) {
  struct Case {
    const char* value;
    RunMode mode;
  };
  const Case cases[] = {{nullptr, RunMode::normal},
                        {"", RunMode::normal},
                        {"1", RunMode::testHost},
                        {"0", RunMode::testHost},
                        {"yes", RunMode::testHost}};
  const char* saved = g_getenv("VELMORA_TEST_HOST");
  // Copied because the pointer from `g_getenv` may not survive the `g_setenv` calls below.
  const std::string savedValue = saved ? saved : "";
  for (const auto& c : cases) {
    if (c.value)
      g_setenv("VELMORA_TEST_HOST", c.value, TRUE);
    else
      g_unsetenv("VELMORA_TEST_HOST");
    EXPECT_EQ(runModeFromEnvironment(), c.mode) << (c.value ? c.value : "(unset)");
  }
  // Tests the pointer, not the copy, so a variable that was set but empty is not left unset.
  if (saved)
    g_setenv("VELMORA_TEST_HOST", savedValue.c_str(), TRUE);
  else
    g_unsetenv("VELMORA_TEST_HOST");
}

}  // namespace
}  // namespace velmora::base
