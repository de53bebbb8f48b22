#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/kit/Tokens.hpp"

// The look decisions of the sidebar's rows, apart from their widgets.
namespace velmora::sidebar {

enum class Raised { no, yes };
enum class Lifted { no, yes };
enum class Hovered { no, yes };

// The row's background: `raised` for the active row and the lifted copy, `ground` while hovered, none
// (clear) otherwise.
std::optional<kit::ColorToken> rowFill(Raised raised, Lifted lifted, Hovered hovered);

// A tab row shows its close button while active or hovered, never as the lifted copy.
bool showsCloseButton(Lifted lifted, bool isActive, Hovered hovered);

// Where the title and the figure of a tab row end.
struct TrailingLayout {
  enum class Title { beforeFigure, beforeClose, atEnd };
  enum class Figure { beforeClose, atEnd };
  Title title = Title::atEnd;
  Figure figure = Figure::atEnd;
  bool operator==(const TrailingLayout&) const = default;
};
TrailingLayout trailingLayout(bool hasFigure, bool closeShows);

// A row's spoken label: the text, or the text, a comma, a space and the figure.
std::string rowLabel(std::string_view text, const std::optional<std::string>& figure);

}  // namespace velmora::sidebar
