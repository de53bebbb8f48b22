#pragma once

#include <cstddef>
#include <span>
#include <vector>

// The vertical arithmetic of a table of rows with known heights, pure so it is tested without a
// display: where each row starts, which rows a visible stretch shows, and how far to scroll to show
// a row.
namespace velmora::kit {

// The tops of rows laid one under the other from 0; one more entry than rows, the last the total height.
std::vector<double> rowTops(std::span<const double> heights);
// Adds rows below the ones already laid out.
void appendRowTops(std::vector<double>& tops, std::span<const double> heights);

// The rows [first, end) that a stretch of the given top and height touches; empty when it touches none.
struct RowRange {
  std::size_t first = 0;
  std::size_t end = 0;
  bool operator==(const RowRange&) const = default;
};
RowRange rowsInView(std::span<const double> tops, double viewTop, double viewHeight);

// The scroll offset that brings [top, bottom) into a view of the given height with the least movement
// from `current`; a span taller than the view shows its top.
double revealOffset(double current, double viewHeight, double top, double bottom);

}  // namespace velmora::kit
