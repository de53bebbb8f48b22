/*
 * Checks the rest fade's progress against elapsed time, including times before its start and after
 * its end.
 */
#include <gtest/gtest.h>

#include "shell/sidebar/RestFade.hpp"

namespace velmora::sidebar {
namespace {

TEST(RestFade, LastsEighteenHundredthsOfASecondEasedOut) {
  using std::chrono::microseconds;
  // Progress is 1 - (1 - t)², so a quarter of the time gives 1 - 0.5625 = 0.4375.
  const std::pair<microseconds, double> cases[] = {
      {microseconds(-5000), 0},    {microseconds(0), 0},      {microseconds(45000), 0.4375},
      {microseconds(90000), 0.75}, {microseconds(180000), 1}, {microseconds(400000), 1},
  };
  for (const auto& [elapsed, progress] : cases) {
    EXPECT_DOUBLE_EQ(restFadeProgress(elapsed), progress) << elapsed.count();
  }
}

}  // namespace
}  // namespace velmora::sidebar
