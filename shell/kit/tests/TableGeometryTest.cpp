#include <gtest/gtest.h>

#include <vector>

#include "shell/kit/TableGeometry.hpp"

namespace velmora::kit {
namespace {

TEST(TableGeometryTest, RowTopsAddUpHeights) {
  const std::vector<double> heights{38, 42, 41, 41, 46, 42};
  auto tops = rowTops(heights);
  EXPECT_EQ(tops, (std::vector<double>{0, 38, 80, 121, 162, 208, 250}));
  // A page appended below keeps what was laid out.
  const std::vector<double> more{46, 42};
  appendRowTops(tops, more);
  EXPECT_EQ(tops, (std::vector<double>{0, 38, 80, 121, 162, 208, 250, 296, 338}));
  EXPECT_EQ(rowTops({}), (std::vector<double>{0}));
}

TEST(TableGeometryTest, RowsInViewAreTheOnesTheStretchTouches) {
  const std::vector<double> tops{0, 38, 80, 121, 162, 208, 250};
  struct Case {
    double top;
    double height;
    RowRange rows;
  };
  const Case cases[] = {
      {0, 100, {0, 3}},    // 0–100 touches rows 0 (0–38), 1 (38–80) and 2 (80–121)
      {38, 42, {1, 2}},    // exactly row 1
      {37.5, 1, {0, 2}},   // the edge between rows 0 and 1
      {121, 0.5, {3, 4}},  // the top of row 3
      {200, 500, {4, 6}},  // past the end: up to the last row
      {250, 100, {6, 6}},  // wholly below the rows
      {-50, 60, {0, 1}},   // scrolled past the top (a bounce)
      {0, 0, {0, 0}},      // no height, no rows
  };
  for (const auto& each : cases) {
    EXPECT_EQ(rowsInView(tops, each.top, each.height), each.rows) << each.top << " + " << each.height;
  }
  EXPECT_EQ(rowsInView(std::vector<double>{0}, 0, 100), RowRange{});
}

TEST(TableGeometryTest, RevealMovesAsLittleAsItCan) {
  struct Case {
    double current;
    double top;
    double bottom;
    double offset;
  };
  const Case cases[] = {
      {100, 150, 190, 100},  // already in view
      {100, 60, 100, 60},    // above: its top goes to the view's top
      {100, 380, 421, 121},  // below: its bottom goes to the view's bottom
      {100, 400, 800, 400},  // taller than the view: its top shows
  };
  for (const auto& each : cases) {
    EXPECT_EQ(revealOffset(each.current, 300, each.top, each.bottom), each.offset) << each.top;
  }
}

}  // namespace
}  // namespace velmora::kit
