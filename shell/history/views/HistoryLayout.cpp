/*
 * Computes the frames of the history page and its rows from plain sizes, without touching any
 * widget. Headings, visits and the page's own parts all take their left edge and width from
 * historyColumn, which keeps them aligned. Text frames reach 2 units past the text on each side,
 * hence the repeated - 2 and + 4.
 */
#include "shell/history/views/HistoryLayout.hpp"

#include <algorithm>

namespace velmora::history {

kit::ContentColumn historyColumn(double width, double scale) {
  // The margin is 5% of the width, held between 20 and 64. A width of 500 gives margins of 25 and
  // a column of 450; 1000 gives 50, and the column stops at 640; below 40 the column is 0.
  const double side = std::clamp(0.05 * width, 20.0, 64.0);
  return kit::centredColumn(width, std::clamp(width - 2 * side, 0.0, 640.0), scale);
}

// The 8 units between the two heights match the 16 and 24 in dayLabelFrame, so 22 units remain
// from the label's top line down in both cases.
double dayRowHeight(bool isFirstRow) { return isFirstRow ? 38 : 46; }

double entryRowHeight(bool isFirstOfDay) { return isFirstOfDay ? 42 : 41; }

kit::Rect dayLabelFrame(double rowWidth, double scale, bool isFirstRow, double labelHeight) {
  const auto column = historyColumn(rowWidth, scale);
  const double top = isFirstRow ? 16 : 24;
  return {column.left - 2, kit::roundToPixels(top + (14 - labelHeight) / 2, scale), column.width + 4, labelHeight};
}

EntryRowFrames entryRowLayout(const EntryRowInput& in) {
  const double s = in.scale;
  const kit::ContentColumn column = historyColumn(in.width, s);
  const auto [left, colW] = column;
  // The first row of a day is one unit taller, and its contents move down by that unit.
  const double y0 = in.isFirst ? 1 : 0;
  const double middle = y0 + 20;
  const double contentLeft = left + 17;
  const double contentRight = left + colW - 17;
  const auto centred = [&](double height) { return kit::roundToPixels(middle - height / 2, s); };

  EntryRowFrames out;
  static_cast<kit::CardSegment&>(out) = kit::cardSegment(in, column, 1);
  out.time = {kit::roundToPixels(contentLeft - 2, s), centred(in.timeHeight), in.timeWidth + 4, in.timeHeight};
  out.tile = {kit::roundToPixels(contentLeft + in.timeWidth + 12, s), kit::roundToPixels(y0 + 10, s), 20, 20};

  // The host gets at most 40% of the content width. With a column 640 wide from 0, the content
  // runs from 17 to 623, so a host of 300 is cut to 242.4.
  const double hostWidth =
      contentRight - contentLeft >= 0 ? std::min(in.hostWidth, 0.4 * (contentRight - contentLeft)) : 0;
  out.hostHidden = hostWidth == 0;
  out.host = {kit::roundToPixels(contentRight - hostWidth - 2, s), centred(in.hostHeight), hostWidth + 4,
              in.hostHeight};
  // Without a host the title may run to the content's right edge. In the example above, with a
  // time width of 60, the title starts at 121 and ends by 368.6, which leaves it 247.6.
  const double titleRight = hostWidth > 0 ? contentRight - hostWidth - 12 : contentRight;
  const double titleLeft = contentLeft + in.timeWidth + 44;
  out.title = {kit::roundToPixels(titleLeft - 2, s), centred(in.titleHeight),
               std::max(0.0, std::min(in.titleWidth, titleRight - titleLeft)) + 4, in.titleHeight};
  return out;
}

HistoryPageFrames historyPageLayout(const HistoryPageInput& in) {
  const double s = in.scale;
  const auto [left, colW] = historyColumn(in.width, s);
  HistoryPageFrames out;
  out.clearButton = {left + colW - in.button.width, 48, in.button.width, in.button.height};
  out.title = {left - 2, kit::roundToPixels((28 - in.titleHeight) / 2 + 48, s),
               std::max(0.0, out.clearButton.x - 16 - left + 4), in.titleHeight};
  out.box = {left, 92, colW, 32};
  const double boxBottom = out.box.y + out.box.height;
  // The table spans the full page width because each row finds the column for itself. It starts at
  // 132, so a page 600 high leaves it 468, and one shorter than 132 leaves 0.
  out.table = {0, boxBottom + 8, in.width, std::max(0.0, in.height - boxBottom - 8)};
  out.line = {left - 2, boxBottom + 24, colW + 4, in.lineHeight};
  return out;
}

}  // namespace velmora::history
