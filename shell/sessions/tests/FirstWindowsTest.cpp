/*
 * Checks how the windows opened at launch follow from the restored ones. A restored size is
 * rounded and held between limits, or replaced by the default when a side is unusable. The
 * restored list is turned round, so the window listed first opens last and takes the follow-up,
 * and with nothing restored a single new window takes it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "shell/sessions/FirstWindows.hpp"

namespace velmora::sessions {
namespace {

namespace vi = velmora_interface;

TEST(FirstWindowsTest, RestoredSizesAreHeldToWhatAWindowCanBe) {
  struct Case {
    double width, height;
    WindowSize expected;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double infinite = std::numeric_limits<double>::infinity();
  // One unusable side discards both: 0 by 800 gives newWindowSize, not a mended 800.
  for (const auto& [width, height, expected] : {
           Case{1280, 800, {1280, 800}},
           Case{1280.6, 799.4, {1281, 799}},
           Case{300, 200, {800, 500}},
           Case{1e9, 1e9, {16384, 16384}},
           Case{0, 800, newWindowSize},
           Case{-1280, 800, newWindowSize},
           Case{nan, 800, newWindowSize},
           Case{1280, infinite, newWindowSize},
       }) {
    SCOPED_TRACE(::testing::Message() << width << " x " << height);
    EXPECT_EQ(restoredWindowSize(width, height), expected);
  }
}

TEST(FirstWindowsTest, RestoredWindowsOpenLastFirstAndTheFirstTakesTheFollowUp) {
  std::vector<vi::RestoredWindow> restored{
      {0, 0, 1000, 700, "A", {}, {}}, {0, 0, 1100, 700, "B", {}, {}, true}, {0, 0, 1200, 700, "C", {}, {}}};
  // The leading number is the index into restored, so C at 2 comes first.
  const std::vector<FirstWindow> expected{
      {2, FollowUp::nothing, "C", {1200, 700}},
      {1, FollowUp::nothing, "B", {1100, 700}, true},
      {0, FollowUp::given, "A", {1000, 700}},
  };
  EXPECT_EQ(firstWindows(restored), expected);
}

TEST(FirstWindowsTest, NothingRestoredOpensOneNewWindowThatTakesTheFollowUp) {
  const std::vector<FirstWindow> expected{{std::nullopt, FollowUp::given, std::nullopt, newWindowSize}};
  EXPECT_EQ(firstWindows({}), expected);
}

}  // namespace
}  // namespace velmora::sessions
