/*
 * Adds up heights from rows to card to group to pane, then rounds the result to a whole window
 * size.
 */
#include "shell/settings/views/PaneGeometry.hpp"

#include <algorithm>
#include <cmath>

namespace velmora::settings {

double cardHeight(std::span<const double> rowHeights) {
  double height = 2;
  for (double row : rowHeights) height += row;
  // Rows of 40 and 50 give 2 + 90 + 1 = 93. The check keeps size() - 1 from wrapping round when
  // there are no rows.
  if (rowHeights.size() > 1) height += static_cast<double>(rowHeights.size() - 1);
  return height;
}

double groupHeight(double card) { return pane::headingHeight + pane::headingGap + card; }

double paneHeight(std::span<const double> groupHeights) {
  double height = pane::topMargin + pane::bottomMargin;
  for (double group : groupHeights) height += group;
  if (groupHeights.size() > 1) height += pane::groupSpacing * static_cast<double>(groupHeights.size() - 1);
  return height;
}

ContentSize fittedContent(double height) {
  // Rounds up so that no fraction is cut off: 296.2 gives 297.
  return {static_cast<int>(pane::width), std::max(1, static_cast<int>(std::ceil(height)))};
}

}  // namespace velmora::settings
