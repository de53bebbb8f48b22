#pragma once

#include <optional>
#include <vector>

#include "shell/downloads/DownloadItem.hpp"
#include "shell/kit/ControlGeometry.hpp"

// Where the downloads panel and its rows put their parts, in GTK's coordinates (y grows downward).
// Text sizes come in measured; every position is rounded to the device scale given.
namespace velmora::downloads::layout {

// A row is 71 points high while its download runs (name, bar, line) and 59 otherwise.
double rowHeight(DownloadState state);
// The list's height: 18 for the empty text without rows; else the last divider and every row.
double rowsHeight(const std::vector<DownloadState>& rows);
// The panel's natural size for that list height: 400 wide, the list + 102 high.
kit::Size panelSize(double rowsHeight);

struct RowFrames {
  kit::Rect divider;
  kit::Rect tile;
  kit::Rect symbol;
  std::optional<kit::Rect> button;  // Stop while running, Show in Folder when finished
  kit::Rect name;
  std::optional<kit::Rect> bar;
  kit::Rect line;
  bool operator==(const RowFrames&) const = default;
};
// `button` is the natural size of the row's button in its state (Stop 24 × 24), none without one.
RowFrames row(kit::Size bounds, DownloadState state, std::optional<kit::Size> button, double nameHeight,
              double lineHeight, double scale);

// The bar's fill: its bounds inset by 1, its width the inner width × the fraction (none counts as 0).
kit::Rect barFill(kit::Size bar, std::optional<double> fraction, double scale);

struct PanelFrames {
  kit::Rect title;
  std::optional<kit::Rect> empty;
  std::optional<kit::Rect> scroll;
  kit::Rect clear;
  kit::Rect open;
  // The panel's note at the trailing end of the title's line, when it has one.
  std::optional<kit::Rect> note;
  bool operator==(const PanelFrames&) const = default;
};
struct PanelInput {
  kit::Size bounds;
  std::optional<double> rowsHeight;  // none without rows
  double titleHeight = 0;
  double emptyHeight = 0;
  double clearWidth = 0;
  double openWidth = 0;
  double scale = kit::kScaleWithoutWindow;
  // The note's natural size, and the title's natural width it must leave free.
  std::optional<kit::Size> note;
  double titleWidth = 0;
};
PanelFrames panel(const PanelInput& input);

struct ListFrames {
  std::vector<kit::Rect> rows;
  kit::Rect lastDivider;
  kit::Size list;
  bool operator==(const ListFrames&) const = default;
};
// The rows stacked in the scrolling list, 4 points in, as wide as the panel's inner width.
ListFrames list(double panelWidth, const std::vector<DownloadState>& rows);

}  // namespace velmora::downloads::layout
