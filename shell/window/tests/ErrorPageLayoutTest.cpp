/*
 * Checks the frames `errorPageFrames` gives for an error page: the centred column, whole text
 * lines, wrapping buttons and the content's height. The tests start from the measures that `page`
 * builds and change the one they look at; the last also checks the width of a single button.
 */
#include <gtest/gtest.h>

#include "shell/window/ErrorPageLayout.hpp"

namespace velmora::window {
namespace {

ErrorPageMeasures page(double width, std::vector<double> buttons) {
  return {.width = width,
          .visibleHeight = 300,
          .scale = 2,
          .statusHeight = 17,
          .headingHeight = 31,
          .lineHeight = 52,
          .buttonWidths = std::move(buttons)};
}

TEST(ErrorPageLayoutTest, ColumnIsCentredAndTextFollowsTheMark) {
  const auto f = errorPageFrames(page(1000, {100, 120}));
  EXPECT_EQ(f.column, 560);
  // The 560 column starts at (1000 - 560) / 2 = 220. The heading and line reach 2 points past it
  // on both sides, hence 218 and 564.
  EXPECT_EQ(f.mark, (kit::Rect{220, 96, 40, 30}));
  EXPECT_EQ(f.dot, (kit::Rect{220, 151, 8, 8}));
  // The status is centred on the dot: 146.5 + 17 / 2 = 155 = 151 + 8 / 2.
  EXPECT_EQ(f.status, (kit::Rect{232, 146.5, 550, 17}));
  EXPECT_EQ(f.heading, (kit::Rect{218, 184, 564, 30}));
  EXPECT_EQ(f.line, (kit::Rect{218, 222, 564, 52}));
  ASSERT_EQ(f.buttons.size(), 2u);
  EXPECT_EQ(f.buttons[0], (kit::Rect{220, 294, 100, 40}));
  EXPECT_EQ(f.buttons[1], (kit::Rect{332, 294, 120, 40}));
  EXPECT_EQ(f.contentHeight, 398);
}

TEST(ErrorPageLayoutTest, HeadingAndLineTakeWholeLines) {
  struct Case {
    double measured;
    double headingHeight;
  };
  // Heights come in steps of 30, with one line at least: 44 stays at one line, 46 takes two, and 0
  // still takes one.
  for (const auto& c : {Case{31, 30}, Case{46, 60}, Case{0, 30}, Case{44, 30}}) {
    auto m = page(1000, {});
    m.headingHeight = c.measured;
    EXPECT_EQ(errorPageFrames(m).heading.height, c.headingHeight) << c.measured;
  }
}

TEST(ErrorPageLayoutTest, ButtonsWrapInsideTheColumn) {
  // Column 300 (width 428): 200 fits, 150 does not fit beside it, 400 is cut to the column.
  const auto f = errorPageFrames(page(428, {200, 150, 400, 20}));
  EXPECT_EQ(f.column, 300);
  ASSERT_EQ(f.buttons.size(), 4u);
  const double first = f.buttons[0].y;
  // With a gap of 12, 200 + 12 + 150 = 362 exceeds 300, so the second button wraps. Rows are 40 +
  // 12 = 52 apart.
  EXPECT_EQ(f.buttons[0], (kit::Rect{64, first, 200, 40}));
  EXPECT_EQ(f.buttons[1], (kit::Rect{64, first + 52, 150, 40}));
  EXPECT_EQ(f.buttons[2], (kit::Rect{64, first + 104, 300, 40}));
  EXPECT_EQ(f.buttons[3], (kit::Rect{64, first + 156, 20, 40}));
  EXPECT_EQ(f.contentHeight, first + 156 + 104);
}

TEST(ErrorPageLayoutTest, NarrowAreaGivesAnEmptyColumn) {
  const auto f = errorPageFrames(page(100, {80, 80}));
  // The margins take 128 points, more than the 100 there are, so the column stops at 0 and the
  // texts keep only their 2 extra points per side.
  EXPECT_EQ(f.column, 0);
  EXPECT_EQ(f.status.width, 4);
  EXPECT_EQ(f.heading.width, 4);
  EXPECT_EQ(f.buttons[0].width, 0);
  EXPECT_EQ(f.buttons[1].y, f.buttons[0].y + 52);  // every later button starts a new row
}

TEST(ErrorPageLayoutTest, WithoutButtonsTheContentEndsBelowTheLine) {
  auto m = page(1000, {});
  m.visibleHeight = 0;
  const auto f = errorPageFrames(m);
  // The 124 matches the first test's 20 above the buttons, 40 for one row and 64 below.
  EXPECT_EQ(f.contentHeight, f.line.y + f.line.height + 124);
  EXPECT_EQ(errorButtonWidth(50.3, true, 2), 76);
  EXPECT_EQ(errorButtonWidth(50.3, false, 2), 74);
  EXPECT_EQ(errorButtonWidth(50.3, false, 1), 74);
}

}  // namespace
}  // namespace velmora::window
