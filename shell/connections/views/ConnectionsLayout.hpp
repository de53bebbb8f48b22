#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "shell/connections/ConnectionsRow.hpp"
#include "shell/kit/CardSegment.hpp"
#include "shell/kit/ContentColumn.hpp"
#include "shell/kit/ControlGeometry.hpp"

// The arithmetic of the Connections window's list, pure so that it tests without a display: the
// centred content column, the rows' heights and gaps, and where each part of an entry row goes.
namespace velmora::connections {

inline constexpr double widestContent = 640;
inline constexpr double sideMargins = 48;
inline constexpr double dayRowHeight = 46;
inline constexpr double bottomInset = 24;

// The content column's width for a list W points wide: min(max(W − 48, 0), 640), floored to device
// pixels.
double contentWidth(double width, double scale);

// The column of a row W points wide: its left edge and width on device pixels, centred.
kit::ContentColumn contentColumn(double width, double scale);

// The room above a text row's text: 8 for a foot right after a foot, else 24; none for day and
// entry rows.
double rowGap(const std::vector<ConnectionsRow>& rows, std::size_t index);
// The fixed heights: 46 for a day, 60 for the first entry of a day and 59 for the others; none for
// the text rows, whose height is their measured text plus their gap.
std::optional<double> fixedRowHeight(const ConnectionsRow& row);

// Where the parts of an entry row go, in the row's coordinates.
struct EntryRowInput {
  double width = 0;
  double height = 0;
  double scale = 2;
  bool isFirst = false;
  bool isLast = false;
  bool rounded = true;
  double timeWidth = 0;
  double outcomeWidth = 0;
  double hostWidth = 0;
  double nameWidth = 0;
  // The labels' one-line height.
  double labelHeight = 0;
};

// The part of its day's card it draws (a 58-point band; its fill is not drawn), then its dot and texts.
struct EntryRowFrames : kit::CardSegment {
  kit::Rect dot;
  double dotRadius = 0;
  kit::Rect outcome;
  kit::Rect time;
  kit::Rect name;
  kit::Rect host;
  bool hostHidden = false;
  kit::Rect line;
};

EntryRowFrames entryRowFrames(const EntryRowInput& input);

// The heading of a day row: on a 14-point line 24 points below the row's top.
kit::Rect dayLabelFrame(double width, double scale, double labelHeight);
// The text of a text row, under its gap.
kit::Rect textLabelFrame(double width, double height, double scale, double gap);

}  // namespace velmora::connections
