/*
 * Checks the arithmetic of the prompt card: how many lines its sentence takes, where each part
 * sits, and where Tab goes. The functions take measures and return numbers or frames, so no widget
 * is made.
 */
#include <gtest/gtest.h>

#include "shell/requests/PromptCardLayout.hpp"

namespace velmora::requests {
namespace {

// The height is divided by 18 and rounded, with at least one line: 26 / 18 is 1.44 and gives 1, 27
// / 18 is 1.5 and gives 2.
TEST(PromptCardLayout, TheSentenceCountsWholeLinesAndAHalfGoesUp) {
  const std::pair<double, int> cases[] = {{0, 1},  {18, 1}, {26, 1}, {27, 2}, {36, 2},
                                          {37, 2}, {44, 2}, {45, 3}, {54, 3}};
  for (const auto& [height, lines] : cases) EXPECT_EQ(promptHeadingLines(height), lines) << height;
}

TEST(PromptCardLayout, OneLineMakesA140PointCardAndEachMoreLine18More) {
  const PromptCardMeasures one{.lines = 1, .remember = {120, 18}, .denyWidth = 60, .allowWidth = 70};
  const auto f = promptCardFrames(one);
  EXPECT_EQ(f.card, (kit::Size{320, 140}));
  EXPECT_EQ(f.tile, (kit::Rect{17, 17, 28, 28}));
  EXPECT_EQ(f.symbol, (kit::Rect{21, 21, 20, 20}));
  EXPECT_EQ(f.heading, (kit::Rect{55, 22, 250, 18}));
  // The remember row starts at 28 + 17 + 12 = 57; the buttons 38 lower.
  EXPECT_EQ(f.remember, (kit::Rect{57, 57, 120, 18}));
  // The buttons are placed from the right edge: 320 - 17 - 70 = 233, then 233 - 8 - 60 = 165 for
  // the other.
  EXPECT_EQ(f.allow, (kit::Rect{233, 95, 70, 28}));
  EXPECT_EQ(f.deny, (kit::Rect{165, 95, 60, 28}));

  // The second line adds only 13, because a single line of 18 is lower than the tile of 28 beside
  // it; the third adds the full 18. Zero lines count as one.
  const std::pair<int, double> heights[] = {{2, 153}, {3, 171}, {0, 140}};
  for (const auto& [lines, height] : heights) {
    PromptCardMeasures more = one;
    more.lines = lines;
    EXPECT_EQ(promptCardFrames(more).card.height, height) << lines;
  }
}

TEST(PromptCardLayout, TheRememberBoxIsCentredInItsRowAndCappedAt246) {
  const auto f = promptCardFrames({.lines = 2, .remember = {400, 22}, .denyWidth = 0, .allowWidth = 0});
  // The width of 400 is cut to the room between 57 and the right margin, 320 - 17 - 57 = 246. The
  // row starts at 70 and is 18 high, so a box of 22 begins 2 above it, at 68.
  EXPECT_EQ(f.remember, (kit::Rect{57, 41 + 29 - 2, 246, 22}));
}

TEST(PromptCardLayout, TabMovesAlongTheRingAndLeavesItPastEitherEnd) {
  struct Case {
    int from;
    bool backwards;
    std::optional<int> to;
  };
  // The ring has places 0 to 2 and does not wrap round: a step past either end gives no target.
  const Case cases[] = {{0, false, 1}, {1, false, 2}, {2, false, std::nullopt},
                        {2, true, 1},  {1, true, 0},  {0, true, std::nullopt}};
  for (const Case& each : cases) EXPECT_EQ(promptRingTarget(each.from, each.backwards), each.to) << each.from;
}

}  // namespace
}  // namespace velmora::requests
