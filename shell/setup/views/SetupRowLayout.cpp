/*
 * Pure arithmetic that turns a row's size and the measured sizes of its parts into rectangles,
 * keeping no state. In tick and figure rows the trailing part is placed first and the leading text
 * gets what is left, down to zero width. Budget rows start their words at a fixed column instead,
 * and their frame takes its width from wordsWidth, so measuring and placing can agree on where the
 * words wrap.
 */
#include "shell/setup/views/SetupRowLayout.hpp"

#include <algorithm>

namespace velmora::setup::rows {

namespace {
double centred(double height, double inner) { return (height - inner) / 2; }
}  // namespace

// With a width of 300, a control of 16 and a detail of 60, the detail starts at 228 and the title
// at 38, which leaves 180; a title 200 wide is held to 180.
TickFrames tickFrames(double width, double height, double controlSide, double titleWidth, double detailWidth,
                      double labelHeight) {
  const kit::Rect control{kInset, centred(height, controlSide), controlSide, controlSide};
  const double titleX = kInset + controlSide + kGap;
  const kit::Rect detail{width - kInset - detailWidth, centred(height, labelHeight), detailWidth, labelHeight};
  const double room = std::max(0.0, detail.x - kGap - titleX);
  return {control, {titleX, centred(height, labelHeight), std::min(titleWidth, room), labelHeight}, detail};
}

double wordsWidth(double width, double controlSide) {
  return std::max(0.0, width - kInset - (kInset + controlSide + kWordsColumn));
}

// Words 18 high give 18 + 22 = 40, just the minimum; words 36 high give 58.
double choiceHeight(double wordsHeight) { return std::max(kChoiceMinimumHeight, wordsHeight + 2 * kWordsMargin); }

ChoiceFrames choiceFrames(double width, double height, double controlSide, double figureWidth, double figureHeight,
                          double wordsHeight) {
  const kit::Rect control{kInset, centred(height, controlSide), controlSide, controlSide};
  const kit::Rect figure{kInset + controlSide + kGap, centred(height, figureHeight), figureWidth, figureHeight};
  const double wordsX = kInset + controlSide + kWordsColumn;
  return {control, figure, {wordsX, centred(height, wordsHeight), wordsWidth(width, controlSide), wordsHeight}};
}

FigureFrames figureFrames(double width, double height, double nameWidth, double figureWidth, double labelHeight) {
  const kit::Rect figure{width - kInset - figureWidth, centred(height, labelHeight), figureWidth, labelHeight};
  const double room = std::max(0.0, figure.x - kInset - kInset);
  return {{kInset, centred(height, labelHeight), std::min(nameWidth, room), labelHeight}, figure};
}

}  // namespace velmora::setup::rows
