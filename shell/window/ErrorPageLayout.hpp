#pragma once

#include <span>
#include <vector>

#include "shell/kit/ControlGeometry.hpp"

namespace velmora::window {

// What the error page's layout needs measured: the content width and visible height of its scroll
// area, the device scale, the status line's natural height, the heading's and the line's wrapped
// heights for the column width, and each button's natural width.
struct ErrorPageMeasures {
  double width = 0;
  double visibleHeight = 0;
  double scale = 2;
  double statusHeight = 0;
  double headingHeight = 0;
  double lineHeight = 0;
  std::vector<double> buttonWidths;
};

// Every frame of the error page, top-down (y grows downward).
struct ErrorPageFrames {
  double column = 0;
  kit::Rect mark;
  kit::Rect dot;
  kit::Rect status;
  kit::Rect heading;
  kit::Rect line;
  std::vector<kit::Rect> buttons;
  double contentHeight = 0;
};

inline constexpr double kErrorColumnMax = 560;
inline constexpr double kErrorHeadingLine = 30;
inline constexpr double kErrorTextLine = 26;
inline constexpr double kErrorButtonHeight = 40;
inline constexpr double kErrorRowStep = 52;

// A column of at most 560 points centred with 64 points on each side at least; the mark 96 points
// down; status, heading and line below it; the buttons in rows that wrap inside the column.
ErrorPageFrames errorPageFrames(const ErrorPageMeasures& measures);

// The column width the heading and the line are measured for.
double errorPageColumn(double width);

// A button's natural width: its title's width + 24 (+ 2 when outlined), rounded down to device pixels.
double errorButtonWidth(double titleWidth, bool outlined, double scale);

}  // namespace velmora::window
