#pragma once

#include <optional>
#include <vector>

#include "shell/kit/ControlGeometry.hpp"

// Where the memory views put their parts, in GTK's coordinates (y grows downward): the sidebar's
// meter, the memory panel and its rows, the near-budget notice and the two offer rows. Text sizes
// come in measured; positions are rounded to the device scale given.
namespace velmora::memory::layout {

// The meter is worked out from its bottom edge up, then turned into GTK's coordinates.
struct MeterFrames {
  kit::Rect treeline;
  kit::Rect track;
  kit::Rect dot;
  kit::Rect figureRow;
  kit::Rect statusRow;
  bool operator==(const MeterFrames&) const = default;
};
inline constexpr double kMeterHeight = 100;
// None when the bounds leave no content (8 points in on every side).
std::optional<MeterFrames> meter(kit::Size bounds, double scale);
// The fill inside the track (inset by 1) and the bird perched on the track's top edge at the fill's
// end, never left of the track.
kit::Rect meterFill(const kit::Rect& track, double fraction, double scale);
kit::Rect meterBird(const kit::Rect& track, double fraction, double scale);
// Whether the fill and the bird land on other device pixels at fraction `to` than at `from`: only
// then is a new reading worth a frame, let alone an animation.
bool meterFillMoves(const kit::Rect& track, double from, double to, double scale);
// The most device pixels the fill's end or the bird moves by between fraction `from` and `to`.
int meterFillStep(const kit::Rect& track, double from, double to, double scale);
// The map from the art's view box onto the treeline: x' = x × sx + tx, y' = y × sy + ty.
struct ArtMap {
  double sx = 1, sy = 1, tx = 0, ty = 0;
  bool operator==(const ArtMap&) const = default;
};
ArtMap treelineMap(const kit::Rect& viewBox, const kit::Rect& treeline);

// The memory panel: 360 wide; L lines of the resting sentence, n rows (tab rows and the itself row).
double panelHeight(int restingLines, bool hasOffer, int rows);
struct PanelFrames {
  double titleBand = 17;
  double figureBand = 53;
  double trackBand = 97;
  double restingBand = 113;
  double budgetBand = 0;
  double topDivider = 0;
  double headingBand = 0;
  std::optional<kit::Rect> scroll;
  double bottomDivider = 0;
  double offerBand = 0;
  bool operator==(const PanelFrames&) const = default;
};
PanelFrames panel(kit::Size bounds, int restingLines, bool hasOffer, int rows);
// The rows stacked in the panel's list: 30 high, 2 apart.
std::vector<kit::Rect> panelList(double width, int rows);

// One row of the panel's list: the Rest column is the rightmost 56 points.
struct PanelRowFrames {
  kit::Rect tile;
  kit::Rect title;
  std::optional<kit::Rect> figure;
  std::optional<kit::Rect> slot;
  kit::Rect rest;
  bool operator==(const PanelRowFrames&) const = default;
};
struct PanelRowText {
  double titleWidth = 0;
  double titleHeight = 0;
  std::optional<double> figureWidth;  // none when no figure shows
  double figureHeight = 0;
  std::optional<double> slotWidth;  // none when the slot column is empty
  double slotHeight = 0;
};
PanelRowFrames panelRow(kit::Size bounds, bool showsFigures, const PanelRowText& text, double scale);

// The near-budget notice: 400 wide, lines × 18 + 128 high. Its offer line is measured and placed
// this wide: a 366-point text column and the label's inset of 2 on each side.
kit::Size noticeSize(int lines);
inline constexpr double kNoticeLineWidth = 370;
struct NoticeFrames {
  kit::Rect dot;
  kit::Rect title;
  kit::Rect figure;
  kit::Rect line;
  kit::Rect rest;
  kit::Rect notNow;
  kit::Rect frees;
  bool operator==(const NoticeFrames&) const = default;
};
struct NoticeText {
  double titleHeight = 0;
  double figureHeight = 0;
  double freesHeight = 0;
  double restWidth = 0;
  double notNowWidth = 0;
};
NoticeFrames notice(double width, int lines, const NoticeText& text, double scale);

// The offer rows: the button at the left and "frees ≈ …" up to the right edge. The sidebar's row
// keeps 8 points on each side; the panel's starts at its left edge.
struct OfferRowFrames {
  kit::Rect button;
  kit::Rect frees;
  bool operator==(const OfferRowFrames&) const = default;
};
OfferRowFrames sidebarOfferRow(double width, double buttonWidth, double freesHeight, double scale);
OfferRowFrames panelOfferRow(kit::Size bounds, double buttonWidth, double freesHeight, double scale);

// The number of 18-point lines a text of that height takes: at least 1.
int lineCount(double textHeight);

}  // namespace velmora::memory::layout
