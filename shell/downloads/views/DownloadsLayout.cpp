/*
 * Turns bounds, measured text sizes and a device scale into rectangles for the panel, its
 * scrolling list, one row and the bar's fill. The functions keep no state, so they can be called
 * in any order and tested without widgets. Row heights have one source, `rowHeight`: `rowsHeight`
 * sums it and `list` stacks by it, so the height the panel asks for matches what its rows take up.
 */
#include "shell/downloads/views/DownloadsLayout.hpp"

#include <algorithm>

namespace velmora::downloads::layout {

namespace {

constexpr double kTextLine = 18;

double px(double value, double scale) { return kit::roundToPixels(value, scale); }

}  // namespace

// Running: 11 above, 18 + 4 + 6 + 4 + 18 of content and 10 below make 71. Otherwise 11 + (18 + 2 +
// 18) + 10 make 59. `row` repeats these parts, so change both together.
double rowHeight(DownloadState state) { return state == DownloadState::running ? 71 : 59; }

double rowsHeight(const std::vector<DownloadState>& rows) {
  if (rows.empty()) return 18;
  double height = 1;
  for (DownloadState state : rows) height += rowHeight(state);
  return height;
}

kit::Size panelSize(double rowsHeight) { return {400, rowsHeight + 102}; }

RowFrames row(kit::Size bounds, DownloadState state, std::optional<kit::Size> button, double nameHeight,
              double lineHeight, double scale) {
  const double w = bounds.width;
  const bool running = state == DownloadState::running;
  RowFrames frames;
  frames.divider = {0, 0, w, 1};
  const double midC = 11 + (bounds.height - 21) / 2;
  frames.tile = {0, px(midC - 14, scale), 28, 28};
  frames.symbol = {frames.tile.x + 4, frames.tile.y + 4, 20, 20};
  double edge = w;
  if (button) {
    frames.button = kit::Rect{w - button->width, px(midC - button->height / 2, scale), button->width, button->height};
    edge = frames.button->x - 12;
  }
  const double column = std::max(0.0, edge - 40);
  // 25 and 19 are half the content's height, 50 with a bar and 38 without.
  const double top = px(midC - (running ? 25 : 19), scale);
  const double gap = running ? 4 : 2;
  frames.name = {38, px(top + (kTextLine - nameHeight) / 2, scale), column + 4, nameHeight};
  double y = top + kTextLine + gap;
  if (running) {
    frames.bar = kit::Rect{40, y, column, 6};
    y += 6 + gap;
  }
  frames.line = {38, px(y + (kTextLine - lineHeight) / 2, scale), column + 4, lineHeight};
  return frames;
}

kit::Rect barFill(kit::Size bar, std::optional<double> fraction, double scale) {
  const double inner = std::max(0.0, bar.width - 2);
  // The clamp keeps a fraction beyond 1 inside the bar: 1.7 of an inner 100 gives 100. At scale 2,
  // 0.333 gives 33.3, rounded to 33.5.
  const double width = std::max(0.0, px(inner * std::clamp(fraction.value_or(0), 0.0, 1.0), scale));
  return {1, 1, width, std::max(0.0, bar.height - 2)};
}

PanelFrames panel(const PanelInput& in) {
  const double w = in.bounds.width;
  const double inner = w - 34;
  PanelFrames frames;
  frames.title = {15, px((20 - in.titleHeight) / 2 + 17, in.scale), inner + 4, in.titleHeight};
  double buttons = 79;
  if (in.rowsHeight) {
    // The 102 is 49 above the list, 12 below it, 28 for the buttons and 13 under them. In a panel
    // 300 high, 249 of rows get 198 and the buttons start at 259.
    const double listHeight = std::min(std::max(in.bounds.height - 102, 0.0), *in.rowsHeight);
    frames.scroll = kit::Rect{13, 49, inner + 8, listHeight};
    buttons = listHeight + 49 + 12;
  } else {
    frames.empty = kit::Rect{15, px((18 - in.emptyHeight) / 2 + 49, in.scale), inner + 4, in.emptyHeight};
  }
  frames.clear = {5, buttons, in.clearWidth, 28};
  frames.open = {w - 17 - in.openWidth, buttons, in.openWidth, 28};
  if (in.note) {
    // Cut short rather than over the title.
    const double width = std::min(in.note->width, std::max(0.0, inner + 4 - in.titleWidth - 12));
    frames.note =
        kit::Rect{15 + inner + 4 - width, px((20 - in.note->height) / 2 + 17, in.scale), width, in.note->height};
  }
  return frames;
}

ListFrames list(double panelWidth, const std::vector<DownloadState>& rows) {
  const double inner = panelWidth - 34;
  ListFrames frames;
  double y = 0;
  for (DownloadState state : rows) {
    // With the scroll area at 13, the 4 here lines the rows up with the panel's inner edge at 17.
    frames.rows.push_back({4, y, inner, rowHeight(state)});
    y += rowHeight(state);
  }
  frames.lastDivider = {4, y, inner, 1};
  frames.list = {inner + 8, y + 1};
  return frames;
}

}  // namespace velmora::downloads::layout
