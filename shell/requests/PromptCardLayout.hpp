#pragma once

#include <optional>

#include "shell/kit/ControlGeometry.hpp"

namespace velmora::requests {

inline constexpr double kPromptCardWidth = 320;
inline constexpr double kPromptLine = 18;
// The width the sentence is measured for when its lines are counted.
inline constexpr double kPromptMeasureWidth = 246;

// The lines the camera and microphone prompt's sentence takes: its measured height in 18-point lines,
// to the nearest whole line (a half goes up); fewer than 2 count as 1.
int promptHeadingLines(double measuredHeight);

// Every frame of the prompt card, top-down in its own coordinates.
struct PromptCardFrames {
  kit::Size card;
  kit::Rect tile;
  kit::Rect symbol;
  kit::Rect heading;
  kit::Rect remember;
  kit::Rect deny;
  kit::Rect allow;
};

// What the card's layout needs measured: the sentence's lines and the natural sizes of the remember
// box and the two buttons.
struct PromptCardMeasures {
  int lines = 1;
  kit::Size remember;
  double denyWidth = 0;
  double allowWidth = 0;
};

// A card 320 wide: the symbol tile at (17, 17), the sentence beside it, the remember box under the
// sentence and the buttons in a row at the bottom, Allow 17 from the right edge and Deny 8 before it.
PromptCardFrames promptCardFrames(const PromptCardMeasures& measures);

// The card's keyboard ring: remember box (0), Deny (1), Allow (2). The position Tab (or Shift-Tab)
// moves to from `position`; none past either end, where the window's own order takes over.
std::optional<int> promptRingTarget(int position, bool backwards);

}  // namespace velmora::requests
