/*
 * Turns a row's state into its look and spoken label, with no state of its own, so equal input
 * gives equal output.
 */
#include "shell/sidebar/RowLooks.hpp"

namespace velmora::sidebar {

std::optional<kit::ColorToken> rowFill(Raised raised, Lifted lifted, Hovered hovered) {
  if (raised == Raised::yes || lifted == Lifted::yes) return kit::ColorToken::raised;
  if (hovered == Hovered::yes) return kit::ColorToken::ground;
  return std::nullopt;
}

bool showsCloseButton(Lifted lifted, bool isActive, Hovered hovered) {
  return lifted == Lifted::no && (isActive || hovered == Hovered::yes);
}

TrailingLayout trailingLayout(bool hasFigure, bool closeShows) {
  TrailingLayout layout;
  // The figure comes before the close button: with both, the title ends before the figure and the
  // figure before the button. Without a figure the title gives way to the button alone.
  layout.title = hasFigure    ? TrailingLayout::Title::beforeFigure
                 : closeShows ? TrailingLayout::Title::beforeClose
                              : TrailingLayout::Title::atEnd;
  layout.figure = closeShows ? TrailingLayout::Figure::beforeClose : TrailingLayout::Figure::atEnd;
  return layout;
}

std::string rowLabel(std::string_view text, const std::optional<std::string>& figure) {
  std::string label(text);
  if (figure) {
    label += ", ";
    label += *figure;
  }
  return label;
}

}  // namespace velmora::sidebar
