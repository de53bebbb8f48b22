#pragma once

#include "shell/kit/CardRow.hpp"
#include "shell/kit/CardSegment.hpp"
#include "shell/kit/ContentColumn.hpp"
#include "shell/kit/ControlGeometry.hpp"

// The history page's geometry in points, pure so that every figure is tested without a display. The
// page is flipped (y grows downwards); s is the device scale (2 while the page is in no window).
namespace velmora::history {

// The centred content column the page and its rows share: 20 points each side up to 400 points of
// width, 5 % of the width (at most 64) on wider pages; never wider than 640.
kit::ContentColumn historyColumn(double width, double scale);

// Row heights: a day heading is 38 high as the page's first row and 46 otherwise (8 points under its
// 14-point line either way); a visit is 42 high as the first of its day and 41 otherwise (a 1-point
// top edge or none, the 40-point band and the 1-point separator or bottom edge).
double dayRowHeight(bool isFirstRow);
double entryRowHeight(bool isFirstOfDay);

// The day heading's label in its row.
kit::Rect dayLabelFrame(double rowWidth, double scale, bool isFirstRow, double labelHeight);

// One visit's row: the part of its day's card it draws, its hover or chosen fill, the hairline under
// it, and its time, tile, title and host. Widths and heights of texts are rounded up by the caller.
struct EntryRowInput : kit::CardRow {
  double timeWidth = 0;
  double timeHeight = 0;
  double titleWidth = 0;
  double titleHeight = 0;
  double hostWidth = 0;
  double hostHeight = 0;
};
// The part of its day's card it draws, then its texts and tile.
struct EntryRowFrames : kit::CardSegment {
  kit::Rect time;
  kit::Rect tile;
  kit::Rect title;
  kit::Rect host;
  bool hostHidden = false;
  bool operator==(const EntryRowFrames&) const = default;
};
EntryRowFrames entryRowLayout(const EntryRowInput& input);

// The page: heading, clear button, search box, the scrolling table and the
// message line over the top of the table.
struct HistoryPageInput {
  double width = 0;
  double height = 0;
  double scale = kit::kScaleWithoutWindow;
  kit::Size button;
  double titleHeight = 0;
  // The message line's height when it wraps at the column's width + 4.
  double lineHeight = 0;
};
struct HistoryPageFrames {
  kit::Rect clearButton;
  kit::Rect title;
  kit::Rect box;
  kit::Rect table;
  kit::Rect line;
  bool operator==(const HistoryPageFrames&) const = default;
};
HistoryPageFrames historyPageLayout(const HistoryPageInput& input);

}  // namespace velmora::history
