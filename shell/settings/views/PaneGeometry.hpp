#pragma once

#include <span>

namespace velmora::settings {

// The measures every settings pane shares: the pane is 720 wide with 40 of margin on the sides and
// at the bottom and 32 at the top, so its groups and cards are 640 wide; a card sets its rows 17 in
// from each side, so rows are 606 wide; the Shortcuts pane has two columns of 308 with 24 between.
namespace pane {
inline constexpr double width = 720;
inline constexpr double topMargin = 32;
inline constexpr double sideMargin = 40;
inline constexpr double bottomMargin = 40;
inline constexpr double groupSpacing = 24;
inline constexpr double headingGap = 8;
inline constexpr double headingHeight = 14;
inline constexpr double cardWidth = 640;
inline constexpr double rowWidth = 606;
inline constexpr double columnWidth = 308;
inline constexpr double columnSpacing = 24;
}  // namespace pane

// The height of a card of rows of these heights: one point inside the border above the first row
// and under the last, and a one-point rule between two rows.
double cardHeight(std::span<const double> rowHeights);
// The height of a group: its heading, the gap and its card.
double groupHeight(double cardHeight);
// The height of a pane of groups of these heights, margins and spacing included.
double paneHeight(std::span<const double> groupHeights);

// The size of the settings window's content for a pane whose fitting height is given: the pane's
// fixed width, the pane's height in whole points (at least one).
struct ContentSize {
  int width = 0;
  int height = 0;
  bool operator==(const ContentSize&) const = default;
};
ContentSize fittedContent(double paneHeight);

}  // namespace velmora::settings
