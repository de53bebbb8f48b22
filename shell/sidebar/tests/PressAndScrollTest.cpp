/*
 * Checks the pointer arithmetic behind pressing and scrolling. A PressTracking is fed moves and
 * then a release, and its answers tell a click from a drag. The auto-scroll functions keep no such
 * state: one turns a pointer height into a signed speed, the other applies a step to the scroll
 * position and clamps it.
 */
#include <gtest/gtest.h>

#include "shell/sidebar/AutoScroll.hpp"
#include "shell/sidebar/PressTracking.hpp"

namespace velmora::sidebar {
namespace {

using Outcome = PressTracking::Outcome;
using MayDrag = PressTracking::MayDrag;

TEST(PressTrackingTest, MovesAndReleases) {
  // The row covers y from 100 up to but not including 130, so a release at exactly 130 is outside.
  const kit::Rect row{10, 100, 200, 30};
  struct Case {
    const char* name;
    MayDrag mayDrag;
    std::vector<Point> moves;
    Point release;
    Outcome lastMove;
    Outcome released;
  };
  // Each press starts at (20, 110), and the drag threshold is a straight-line distance of 4:
  // moving by 3 and 4 gives 5, which drags.
  const std::vector<Case> cases{
      {"click in place", MayDrag::yes, {}, {20, 110}, Outcome::keepTracking, Outcome::press},
      {"3.9 points is still a click", MayDrag::yes, {{23.9, 110}}, {23.9, 110}, Outcome::keepTracking, Outcome::press},
      {"4 points starts a drag", MayDrag::yes, {{24, 110}}, {24, 110}, Outcome::startDrag, Outcome::nothing},
      {"diagonal 3-4-5", MayDrag::yes, {{23, 114}}, {23, 114}, Outcome::startDrag, Outcome::nothing},
      {"release outside the row", MayDrag::yes, {}, {20, 130}, Outcome::keepTracking, Outcome::nothing},
      {"a row that never drags", MayDrag::no, {{120, 110}}, {120, 110}, Outcome::keepTracking, Outcome::press},
      {"never drags, released outside", MayDrag::no, {{20, 300}}, {20, 300}, Outcome::keepTracking, Outcome::nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PressTracking press({20, 110}, row, c.mayDrag);
    Outcome last = Outcome::keepTracking;
    for (Point p : c.moves) last = press.moved(p);
    EXPECT_EQ(last, c.lastMove);
    // The release must follow the moves, because a drag already started turns it into nothing even
    // inside the row.
    EXPECT_EQ(press.released(c.release), c.released);
  }
}

TEST(PressTrackingTest, DragStartsOnce) {
  PressTracking press({0, 0}, {0, 0, 100, 30}, MayDrag::yes);
  EXPECT_EQ(press.moved({5, 0}), Outcome::startDrag);
  EXPECT_TRUE(press.isDragging());
  EXPECT_EQ(press.moved({50, 0}), Outcome::keepTracking);
  // Coming back to within 4 points of the start neither ends the drag nor reports a second start.
  EXPECT_EQ(press.moved({1, 0}), Outcome::keepTracking);
  EXPECT_EQ(press.released({1, 1}), Outcome::nothing);
}

TEST(AutoScrollTest, Speeds) {
  // The visible part of the document runs from 100 to 400.
  struct Case {
    double y;
    double speed;
  };
  // The zones are 16 points deep, and speed is the distance past the inner edge divided by 4,
  // capped at 40. At 420 that is (420 - 384) / 4 = 9; at -100 it would be 54, so the cap applies.
  const std::vector<Case> cases{
      {108, -2},    // just inside the top zone
      {92, -6},     // 8 points above the visible top
      {-100, -40},  // 200 points above
      {116, 0},     // the zone's edge
      {250, 0},    {384, 0}, {392, 2}, {420, 9}, {1000, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.y);
    EXPECT_DOUBLE_EQ(autoScrollSpeed(100, 400, c.y), c.speed);
  }
}

TEST(AutoScrollTest, ScrollingStopsAtEitherEnd) {
  EXPECT_EQ(scrolledTop(1000, 300, 100, -6), 94);
  EXPECT_EQ(scrolledTop(1000, 300, 4, -6), 0);
  // The furthest top is 1000 - 300 = 700, so 690 + 40 stops there.
  EXPECT_EQ(scrolledTop(1000, 300, 690, 40), 700);
  EXPECT_EQ(scrolledTop(200, 300, 0, 40), 0);  // a document shorter than the view never scrolls
}

}  // namespace
}  // namespace velmora::sidebar
