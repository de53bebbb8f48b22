#pragma once

#include "shell/kit/ControlGeometry.hpp"

// The arithmetic of the setup card's rows, in the row's own coordinates (y down). Labels are
// centred vertically; a control sits 12 in from the leading edge.
namespace velmora::setup::rows {

inline constexpr double kInset = 12;
inline constexpr double kGap = 10;
// The words of a budget row start this far after the radio, whatever the figure's width.
inline constexpr double kWordsColumn = 84;
inline constexpr double kChoiceMinimumHeight = 40;
// The words sit at least this far below the row's top (and above its bottom).
inline constexpr double kWordsMargin = 11;

struct TickFrames {
  kit::Rect control, title, detail;
  bool operator==(const TickFrames&) const = default;
};
// The detail keeps its whole width at the trailing edge; the title gives way and is cut.
TickFrames tickFrames(double width, double height, double controlSide, double titleWidth, double detailWidth,
                      double labelHeight);

struct ChoiceFrames {
  kit::Rect control, figure, words;
  bool operator==(const ChoiceFrames&) const = default;
};
ChoiceFrames choiceFrames(double width, double height, double controlSide, double figureWidth, double figureHeight,
                          double wordsHeight);
// The width the words wrap within.
double wordsWidth(double width, double controlSide);
// At least 40, else the words' height with their margins.
double choiceHeight(double wordsHeight);

struct FigureFrames {
  kit::Rect name, figure;
  bool operator==(const FigureFrames&) const = default;
};
// The figure keeps its width at the trailing edge; the name gives way, at least 12 before it.
FigureFrames figureFrames(double width, double height, double nameWidth, double figureWidth, double labelHeight);

}  // namespace velmora::setup::rows
