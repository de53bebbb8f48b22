/*
 * Checks the list of open windows, which keeps two orders, front first and by opening, and lets
 * features attach their own typed face to a window. Faces are looked up by type and follow the
 * front-first order. Changes to the list reach trackers that have read it, once the main loop
 * turns.
 */
#include <gtest/gtest.h>

#include "shell/base/Tracker.hpp"
#include "shell/base/tests/MainLoopTurns.hpp"
#include "shell/window/WindowList.hpp"

namespace velmora::window {
namespace {

struct Window {
  int id;
};
struct NestFace {
  int id;
};
struct PinsFace {
  int id;
};

TEST(WindowListTest, WindowsComeFrontFirstAndInOpeningOrder) {
  Window a{1}, b{2}, c{3};
  WindowList<Window> list;
  list.add(a);
  list.add(b);
  list.add(c);
  EXPECT_EQ(list.frontFirst(), (std::vector<Window*>{&c, &b, &a}));
  list.bringToFront(a);
  EXPECT_EQ(list.frontFirst(), (std::vector<Window*>{&a, &c, &b}));
  EXPECT_EQ(list.inOpeningOrder(), (std::vector<Window*>{&a, &b, &c}));
  list.remove(c);
  EXPECT_EQ(list.frontFirst(), (std::vector<Window*>{&a, &b}));
  EXPECT_FALSE(list.contains(c));
  list.bringToFront(c);  // gone: nothing happens
  EXPECT_EQ(list.frontFirst(), (std::vector<Window*>{&a, &b}));
}

TEST(WindowListTest, EachFeatureReachesTheWindowsThroughItsOwnFace) {
  Window a{1}, b{2};
  NestFace nestA{10}, nestB{20};
  PinsFace pinsB{200};
  WindowList<Window> list;
  list.add(a);
  list.add(b);
  list.setFace(a, &nestA);
  list.setFace(b, &nestB);
  list.setFace(b, &pinsB);
  // as returns a callable that reads the list at each call, not a snapshot: after b is removed,
  // the same nests object yields nestA alone.
  const auto nests = list.as<NestFace>();
  EXPECT_EQ(nests(), (std::vector<NestFace*>{&nestB, &nestA}));
  EXPECT_EQ(list.all<PinsFace>(), std::vector<PinsFace*>{&pinsB});
  // A window without a face of the asked type gives null here and is skipped by all.
  EXPECT_EQ(list.face<PinsFace>(a), nullptr);
  list.remove(b);
  EXPECT_EQ(nests(), std::vector<NestFace*>{&nestA});
  EXPECT_TRUE(list.all<PinsFace>().empty());
}

TEST(WindowListTest, AReaderHearsOfWindowsOpeningClosingAndComingToTheFront) {
  Window a{1}, b{2};
  WindowList<Window> list;
  int runs = 0;
  base::Tracker tracker([&] {
    (void)list.frontFirst();
    ++runs;
  });
  list.add(a);
  // The loop is run after each step so that every change gets its own re-run; changes made back to
  // back could merge into one.
  base::testing::runPendingTurns();
  list.add(b);
  base::testing::runPendingTurns();
  list.bringToFront(b);  // already in front: no change
  base::testing::runPendingTurns();
  list.bringToFront(a);
  base::testing::runPendingTurns();
  list.remove(a);
  base::testing::runPendingTurns();
  // One run when the tracker is made, then one for each add, for a coming to the front and for its
  // removal: 1 + 4 = 5.
  EXPECT_EQ(runs, 5);
}

}  // namespace
}  // namespace velmora::window
