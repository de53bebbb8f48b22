/*
 * Checks the top bar's address place and the find bar's places against worked tables, from roomy
 * bars down to ones too narrow for their contents.
 */
#include <gtest/gtest.h>

#include "shell/window/BarLayout.hpp"

namespace velmora::window {
namespace {

TEST(BarLayoutTest, AddressCapsuleStaysCentredAndNarrowsBeforeTheButtons) {
  struct Case {
    double bar;
    double buttonsTrailing;
    Span address;
  };
  // For 800, the capsule starts at 196 + 12 = 208 and keeps the same distance on the right: 800 -
  // 2 * 208 = 384.
  const Case cases[] = {
      {1200, 196, {360, 480}},  // room enough: 480 wide, centred
      {1000, 196, {260, 480}},
      {800, 196, {208, 384}},  // 12 points from the buttons on either side
      {400, 196, {200, 0}},    // no room at all
  };
  for (const auto& c : cases) EXPECT_EQ(topBarAddress(c.bar, c.buttonsTrailing), c.address) << c.bar;
}

TEST(BarLayoutTest, FindBarGroupIsRightAlignedAndTheBoxShrinksFirst) {
  struct Case {
    double bar;
    double done;
    Span box;
    Span previous;
  };
  // For 400, the box ends at 256, 4 points before the previous button. At 100 its width is 0 and
  // the group runs past the left edge.
  const Case cases[] = {
      {1000, 60, {536, 320}, {860, 28}},
      {400, 60, {12, 244}, {260, 28}},
      {100, 60, {-44, 0}, {-40, 28}},
  };
  for (const auto& c : cases) {
    const auto places = findBarPlaces(c.bar, c.done);
    EXPECT_EQ(places.box, c.box) << c.bar;
    EXPECT_EQ(places.previous, c.previous) << c.bar;
    EXPECT_EQ(places.next.x, places.previous.x + 32);
    EXPECT_EQ(places.done, (Span{c.bar - 12 - c.done, c.done}));
  }
}

}  // namespace
}  // namespace velmora::window
