/*
 * Computes the error page's frames with arithmetic alone, from the top down: each part's y follows
 * from the one above, and the buttons then flow in rows. The heights passed in must have been
 * measured for the column that errorPageColumn gives.
 */
#include "shell/window/ErrorPageLayout.hpp"

#include <algorithm>
#include <cmath>

namespace velmora::window {

double errorPageColumn(double width) { return std::max(0.0, std::min(width - 128, kErrorColumnMax)); }

double errorButtonWidth(double titleWidth, bool outlined, double scale) {
  return kit::floorToPixels(titleWidth + 24 + (outlined ? 2 : 0), scale);
}

ErrorPageFrames errorPageFrames(const ErrorPageMeasures& m) {
  ErrorPageFrames f;
  const double S = m.scale;
  const double C = errorPageColumn(m.width);
  const double L = kit::roundToPixels((m.width - C) / 2, S);
  const double R = L + C;
  f.column = C;
  f.mark = {L, 96, 40, 30};
  const double T = f.mark.y + f.mark.height + 20;
  f.dot = {L, T + kit::roundToPixels(5, S), 8, 8};
  const double dotRight = f.dot.x + f.dot.width;
  const double h = std::ceil(m.statusHeight);
  f.status = {dotRight + 4, T + kit::roundToPixels((18 - h) / 2, S), std::max(0.0, R - (dotRight + 6)) + 4, h};
  // Snaps the measured height to whole lines, at least one: 58 gives round(1.93) = 2 lines, so 60.
  const double headingLines = std::max(std::round(m.headingHeight / kErrorHeadingLine), 1.0);
  f.heading = {L - 2, T + 38, C + 4, headingLines * kErrorHeadingLine};
  const double lineLines = std::max(std::round(m.lineHeight / kErrorTextLine), 1.0);
  f.line = {L - 2, f.heading.y + f.heading.height + 8, C + 4, lineLines * kErrorTextLine};
  double rowY = f.line.y + f.line.height + 20;
  double x = L;
  for (const double natural : m.buttonWidths) {
    const double w = std::min(C, natural);
    // With width 700, L is 70 and R is 630: buttons of 300 and 200 sit at 70 and 382, and one of
    // 100 would end at 694, so it starts the next row.
    if (x > L && x + w > R) {
      rowY += kErrorRowStep;
      x = L;
    }
    f.buttons.push_back({x, rowY, w, kErrorButtonHeight});
    x += w + 12;
  }
  f.contentHeight = std::max(m.visibleHeight, rowY + 104);
  return f;
}

}  // namespace velmora::window
