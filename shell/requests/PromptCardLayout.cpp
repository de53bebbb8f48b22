/*
 * Holds the prompt card's arithmetic apart from any widget: line count, frames and Tab order.
 */
#include "shell/requests/PromptCardLayout.hpp"

#include <algorithm>
#include <cmath>

namespace velmora::requests {

int promptHeadingLines(double measuredHeight) {
  // A height of 26 gives 1 line, 27 gives 2.
  const double lines = std::floor(measuredHeight / kPromptLine + 0.5);
  return lines < 2 ? 1 : static_cast<int>(lines);
}

PromptCardFrames promptCardFrames(const PromptCardMeasures& m) {
  const int lines = std::max(m.lines, 1);
  PromptCardFrames f;
  // One line needs 23, so the minimum of 28, the tile's height, applies; two lines take 41. The
  // card is then 140 or 153 high.
  const double textBlock = std::max(kPromptLine * lines + 5, 28.0);
  f.card = {kPromptCardWidth, textBlock + 17 + 12 + 18 + 20 + 28 + 17};
  f.tile = {17, 17, 28, 28};
  f.symbol = {f.tile.x + 4, f.tile.y + 4, 20, 20};
  f.heading = {55, 22, 250, kPromptLine * lines};
  const double rowY = textBlock + 17 + 12;
  const double rememberWidth = std::min(m.remember.width, 246.0);
  // Centred on an 18-high row: a box 24 high starts 3 above it.
  f.remember = {57, rowY + (18 - m.remember.height) / 2, rememberWidth, m.remember.height};
  const double buttonsY = rowY + 18 + 20;
  f.allow = {kPromptCardWidth - 17 - m.allowWidth, buttonsY, m.allowWidth, 28};
  f.deny = {f.allow.x - 8 - m.denyWidth, buttonsY, m.denyWidth, 28};
  return f;
}

std::optional<int> promptRingTarget(int position, bool backwards) {
  const int target = position + (backwards ? -1 : 1);
  // Tab from 2 or Shift-Tab from 0 leaves the ring.
  if (target < 0 || target > 2) return std::nullopt;
  return target;
}

}  // namespace velmora::requests
