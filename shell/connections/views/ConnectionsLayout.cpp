/*
 * Computes the list's geometry from plain numbers, without keeping any state. contentColumn is the
 * base for the rest: entry, day and text frames all start from its left edge and width, so the
 * rows line up. Measuring and allocating must go through the same functions, or texts would wrap
 * at one width and be placed at another.
 */
#include "shell/connections/views/ConnectionsLayout.hpp"

#include <algorithm>

namespace velmora::connections {

double contentWidth(double width, double scale) { return contentColumn(width, scale).width; }

kit::ContentColumn contentColumn(double width, double scale) {
  // A width of 500 asks for a column of 452, 1000 is held at 640, and anything under 48 gives zero
  // rather than a negative width.
  return kit::centredColumn(width, std::min(std::max(width - sideMargins, 0.0), widestContent), scale);
}

double rowGap(const std::vector<ConnectionsRow>& rows, std::size_t index) {
  const auto& value = rows.at(index).value;
  if (std::holds_alternative<ConnectionsRow::Day>(value) || std::holds_alternative<ConnectionsRow::Entry>(value))
    return 0;
  // The index check comes first, since the first row has no row before it to look at.
  if (std::holds_alternative<ConnectionsRow::Foot>(value) && index > 0 &&
      std::holds_alternative<ConnectionsRow::Foot>(rows[index - 1].value))
    return 8;
  return 24;
}

std::optional<double> fixedRowHeight(const ConnectionsRow& row) {
  if (std::holds_alternative<ConnectionsRow::Day>(row.value)) return dayRowHeight;
  if (const auto* entry = std::get_if<ConnectionsRow::Entry>(&row.value)) return entry->isFirst ? 60.0 : 59.0;
  return std::nullopt;
}

EntryRowFrames entryRowFrames(const EntryRowInput& in) {
  const double s = in.scale;
  const kit::ContentColumn column = contentColumn(in.width, s);
  const double x0 = column.left;
  const double cw = column.width;
  const double f = in.isFirst ? 1 : 0;
  const double h = in.labelHeight;
  const auto rho = [s](double v) { return kit::roundToPixels(v, s); };
  EntryRowFrames frames;
  const double radius = kit::cardRadius(in.rounded ? kit::Shape::rounded : kit::Shape::flat);
  const kit::CardRow row{in.width, in.height, s, radius, in.isFirst, in.isLast};
  static_cast<kit::CardSegment&>(frames) = kit::cardSegment(row, column, 1, 58);

  // The centres of the two text lines: 19 and 39 points down, or 20 and 40 in a day's first row.
  // Labels are placed half their height above these.
  const double m1 = 19 + f;
  const double m2 = m1 + 20;
  const double left = x0 + 17;
  const double right = x0 + cw - 17;
  const double t = in.outcomeWidth;
  // The outcome is set from the right edge and the dot from the outcome. With right at 500 and a
  // text 60 wide, the text begins at 440 and the dot covers 426 to 434. Text frames start 2 points
  // before their text and are 4 wider.
  frames.outcome = {rho(right - t - 2), rho(m1 - h / 2), t + 4, h};
  frames.dot = {rho(right - t - 14), rho(m1 - 4), 8, 8};
  frames.dotRadius = in.rounded ? 4 : 0;
  frames.time = {rho(left - 2), rho(m1 - h / 2), in.timeWidth + 4, h};

  const double n = left + in.timeWidth + 12;
  // What is left for name and host between the time and the dot, with 12 points clear on both
  // sides.
  const double room = std::max(right - t - 14 - 12 - n, 0.0);
  // The host gets its share first and the name takes the rest. With left 100, right 500, time 38
  // and outcome 60, room is 264: a 200-point host is cut to 160, which leaves 92 for the name.
  const double hostWidth =
      in.hostWidth == 0 ? 0 : std::min({0.4 * (right - left), in.hostWidth, std::max(room - 12, 0.0)});
  const double gap = hostWidth > 0 ? hostWidth + 12 : 0;
  const double nameWidth = std::max(std::min(room - gap, in.nameWidth), 0.0);
  frames.name = {rho(n - 2), rho(m1 - h / 2), nameWidth + 4, h};
  frames.hostHidden = hostWidth == 0;
  frames.host = {rho(n + nameWidth + 12 - 2), rho(m1 - h / 2), hostWidth + 4, h};
  // The second line has no outcome beside it, so it may run to the right edge.
  frames.line = {rho(n - 2), rho(m2 - h / 2), std::max(right - n, 0.0) + 4, h};
  return frames;
}

kit::Rect dayLabelFrame(double width, double scale, double labelHeight) {
  const kit::ContentColumn column = contentColumn(width, scale);
  return {column.left - 2, kit::roundToPixels((14 - labelHeight) / 2 + 24, scale), column.width + 4, labelHeight};
}

kit::Rect textLabelFrame(double width, double height, double scale, double gap) {
  const kit::ContentColumn column = contentColumn(width, scale);
  // A row shorter than its gap gives an empty frame instead of a negative height.
  return {column.left - 2, gap, column.width + 4, std::max(height - gap, 0.0)};
}

}  // namespace velmora::connections
