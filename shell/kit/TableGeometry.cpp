/*
 * Works on running row tops: heights 10, 20 and 30 give tops 0, 10, 30 and 60, so row i spans
 * tops[i] to tops[i + 1].
 */
#include "shell/kit/TableGeometry.hpp"

#include <algorithm>

namespace velmora::kit {

std::vector<double> rowTops(std::span<const double> heights) {
  std::vector<double> tops{0};
  appendRowTops(tops, heights);
  return tops;
}

void appendRowTops(std::vector<double>& tops, std::span<const double> heights) {
  // The loop reads tops.back(), so an empty vector first gets its starting 0.
  if (tops.empty()) tops.push_back(0);
  tops.reserve(tops.size() + heights.size());
  for (const double height : heights) tops.push_back(tops.back() + height);
}

// With tops 0, 10, 30, 60, a view from 10 of height 20 gives {1, 2}: row 0 ends exactly at the
// view's top and row 2 starts exactly at its bottom, so neither counts.
RowRange rowsInView(std::span<const double> tops, double viewTop, double viewHeight) {
  if (tops.size() < 2 || viewHeight <= 0) return {};
  const std::size_t rows = tops.size() - 1;
  const double viewBottom = viewTop + viewHeight;
  // The first row whose bottom lies below the view's top, then the first row that starts at or
  // below the view's bottom.
  const auto firstBottom = std::upper_bound(tops.begin() + 1, tops.end(), viewTop);
  const std::size_t first = static_cast<std::size_t>(firstBottom - (tops.begin() + 1));
  if (first >= rows) return {rows, rows};
  const auto endTop = std::lower_bound(tops.begin() + static_cast<long>(first), tops.end() - 1, viewBottom);
  const std::size_t end = std::max(first, static_cast<std::size_t>(endTop - tops.begin()));
  return {first, end};
}

// With current 100 and view height 50, a row 140–170 gives 120, a row 80–110 gives 80, and a row
// 110–140 leaves 100.
double revealOffset(double current, double viewHeight, double top, double bottom) {
  if (top < current || bottom - top > viewHeight) return top;
  if (bottom > current + viewHeight) return bottom - viewHeight;
  return current;
}

}  // namespace velmora::kit
