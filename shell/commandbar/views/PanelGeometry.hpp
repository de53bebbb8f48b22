#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "shell/kit/ControlGeometry.hpp"

// The command bar panel's and rows' frames, in points, from the sizes of their texts. Pure, so every
// number is tested without a display.
namespace velmora::commandbar {

// A one-line label in a row: its frame starts 2 points before its text and is 4 points wider than
// the text; its height is the label's rounded up, centred in the row on device pixels.
kit::Rect placeLabel(double x, double textWidth, double labelHeight, double rowHeight, double scale);

// A label of a row: whether it shows, its text width (rounded up) and its height.
struct RowLabel {
  bool shown = false;
  double width = 0;
  double height = 0;
};

struct RowLayoutInput {
  kit::Size bounds;
  double scale = kit::kScaleWithoutWindow;
  RowLabel title;
  RowLabel suffix;  // "— Other window"
  RowLabel word;
  RowLabel keys;
  RowLabel address;
  RowLabel returnHint;
  double spaceWidth = 0;  // one space, rounded up
};

struct RowLayout {
  kit::Rect leading;  // the tile or the symbol
  kit::Rect title;
  std::optional<kit::Rect> suffix;
  std::optional<kit::Rect> word;
  std::optional<kit::Rect> keys;
  std::optional<kit::Rect> address;
  std::optional<kit::Rect> returnHint;
};

// The return hint, keys and word from the right end; the address takes at most 40 % of what is left
// after the title's start; the suffix keeps its width and the title is shortened first.
RowLayout rowLayout(const RowLayoutInput& in);

// One group as the list lays it out.
struct ListGroup {
  std::size_t rows = 0;
  bool showsHeader = true;
};

inline constexpr double kRowHeight = 32;
inline constexpr double kEmptyLineHeight = 18;

// The list's height: the nothing-found block when there is one, then each group.
double listHeight(const std::vector<ListGroup>& groups, bool hasNothingFound, int emptyLines);

// The panel's height for the list's height: the field row, the rule and the hints, and the list with
// its divider when there are groups.
double panelHeight(bool hasGroups, double listHeight);

struct ListLayout {
  std::optional<kit::Rect> emptyMark;
  std::optional<kit::Rect> emptyLabel;
  std::vector<kit::Rect> headers;  // one per group that shows its header
  std::vector<kit::Rect> rows;     // one per row, in order
  double height = 0;
};

// The header labels' sizes are given per shown header: their text width rounded up and height.
ListLayout listLayout(double width, double scale, const std::vector<ListGroup>& groups, bool hasNothingFound,
                      int emptyLines, const std::vector<kit::Size>& headerTexts);

// The number of 18-point lines a measured sentence takes: at least one.
int emptyLinesFor(double measuredHeight);

}  // namespace velmora::commandbar
