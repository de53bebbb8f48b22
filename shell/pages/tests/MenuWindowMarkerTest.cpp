/*
 * Moves a ManualClock by hand to check how long a mark in MenuWindowMarker counts. take answers
 * the marked window while less than 2000 ms have passed since mark, and an empty optional after
 * that or when nothing was marked.
 */
#include <gtest/gtest.h>

#include "shell/pages/MenuWindowMarker.hpp"

namespace velmora::pages {
namespace {

using namespace std::chrono_literals;

TEST(MenuWindowMarker, CountsForLessThanTwoSecondsAndOnlyOnce) {
  const std::pair<std::chrono::milliseconds, bool> cases[] = {
      {0ms, true}, {1900ms, true}, {1999ms, true}, {2000ms, false}, {2100ms, false}};
  for (const auto& [after, counts] : cases) {
    base::ManualClock clock(0, 10s);
    MenuWindowMarker marker(clock);
    marker.mark(MenuWindow::newTab);
    clock.advance(after);
    EXPECT_EQ(marker.take(), counts ? std::optional(MenuWindow::newTab) : std::nullopt) << after.count();
    // The request took the mark, whether it counted or not.
    EXPECT_EQ(marker.take(), std::nullopt);
  }
  base::ManualClock clock;
  MenuWindowMarker marker(clock);
  EXPECT_EQ(marker.take(), std::nullopt);
  // A second mark before a take replaces the first; the two do not queue.
  marker.mark(MenuWindow::newTab);
  marker.mark(MenuWindow::download);
  EXPECT_EQ(marker.take(), MenuWindow::download);
}

}  // namespace
}  // namespace velmora::pages
