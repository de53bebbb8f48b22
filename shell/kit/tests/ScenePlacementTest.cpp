#include <gtest/gtest.h>

#include "shell/kit/ScenePlacement.hpp"

namespace velmora::kit::scene {
namespace {

// Where a view-box point lands in the view.
std::pair<double, double> land(const ArtFit& fit, double x, double y) {
  return {x * fit.sx + fit.tx, y * fit.sy + fit.ty};
}

TEST(ScenePlacement, TheArtCoversTheViewAndRestsOnItsBottom) {
  struct Case {
    Rect viewBox;
    Size bounds;
    double scale;
    std::pair<double, double> bottomLeft, topRight;
  } cases[] = {
      // Wider than the art's shape: the height decides (3 against 2); 250 are cut on each side.
      {{0, 0, 500, 100}, {1000, 300}, 3, {-250, 300}, {1250, 0}},
      // Taller: the width decides.
      {{0, 0, 500, 100}, {1000, 100}, 2, {0, 100}, {1000, -100}},
      // A view box that does not start at zero.
      {{10, 20, 100, 50}, {200, 100}, 2, {0, 100}, {200, 0}},
  };
  for (const auto& c : cases) {
    const auto fit = artFit(c.viewBox, c.bounds);
    ASSERT_TRUE(fit);
    EXPECT_EQ(fit->scale, c.scale);
    EXPECT_EQ(land(*fit, c.viewBox.x, c.viewBox.y + c.viewBox.height), c.bottomLeft);
    EXPECT_EQ(land(*fit, c.viewBox.x + c.viewBox.width, c.viewBox.y), c.topRight);
  }
  EXPECT_FALSE(artFit({0, 0, 500, 100}, {0, 300}));
  EXPECT_FALSE(artFit({0, 0, 0, 100}, {100, 300}));
}

TEST(ScenePlacement, TheBirdSitsNearTheRightEdge) {
  // 9 % of 1000 in from the right, 14 above the bottom.
  EXPECT_EQ(birdFrame({1000, 300}), (Rect{830, 226, 80, 60}));
  EXPECT_EQ(birdFrame({500, 74}), (Rect{375, 0, 80, 60}));
}

}  // namespace
}  // namespace velmora::kit::scene
