/*
 * Works out by plain arithmetic where the parts of the memory views go; it keeps no state and
 * touches no widget. The size functions and the frame functions share their spacing: panelHeight
 * adds up the steps that panel walks through, and noticeSize those of notice, so a changed gap
 * must be changed in both. Frames for labels often start 2 before the text and are 4 wider than
 * it, which makes room for the label's inset.
 */
#include "shell/memory/views/MemoryLayout.hpp"

#include <algorithm>
#include <cmath>

namespace velmora::memory::layout {

namespace {

double px(double value, double scale) { return kit::roundToPixels(value, scale); }

// A label of the given height centred in a band, rounded to the device scale.
double centred(double bandTop, double bandHeight, double height, double scale) {
  return px(bandTop + (bandHeight - height) / 2, scale);
}

// Rows of 30 with 2 between them, plus the gap of 8 above the list: three rows want 90 + 4 + 8 =
// 102. Without rows the gap goes too.
double listWants(int rows) { return rows >= 1 ? 30.0 * rows + 2.0 * (rows - 1) + 8 : 0; }

}  // namespace

std::optional<MeterFrames> meter(kit::Size bounds, double scale) {
  const kit::Rect content{8, 8, bounds.width - 16, bounds.height - 16};
  if (content.width <= 0 || content.height <= 0) return std::nullopt;
  // From the bottom up: the status row, the figure row 8 above it, the scene row 8 above that.
  const kit::Rect status{content.x, content.y, content.width, 18};
  // In a height of 100 the status row starts at 8, the figure row at 34 and the scene at 58,
  // counted from the bottom. The scene ends at 92, which leaves the same 8 at the top.
  const kit::Rect figure{content.x, status.y + 18 + 8, content.width, 16};
  const kit::Rect scene{content.x, figure.y + 16 + 8, content.width, 34};
  const kit::Rect treeline{scene.x, scene.y + 4, scene.width, 30};
  const kit::Rect track{scene.x, scene.y, scene.width, 8};
  const kit::Rect dot{status.x, px(status.y + 5, scale), 8, 8};
  const auto down = [&](kit::Rect r) { return kit::yDown(r, bounds.height); };
  return MeterFrames{down(treeline), down(track), down(dot), down(figure), down(status)};
}

kit::Rect meterFill(const kit::Rect& track, double fraction, double scale) {
  const double f = std::clamp(fraction, 0.0, 1.0);
  const double inner = std::max(0.0, track.width - 2);
  // Rounding to device pixels is what lets meterFillStep count whole steps. On a track 184 wide at
  // scale 1, half full gives 0.5 × 182 = 91.
  return {track.x + 1, track.y + 1, std::round(f * inner * scale) / scale, std::max(0.0, track.height - 2)};
}

kit::Rect meterBird(const kit::Rect& track, double fraction, double scale) {
  const double f = std::clamp(fraction, 0.0, 1.0);
  // The bird's right edge follows the fill, but the end is held at 24 or more so that the bird
  // stays on the track. On a track 184 wide, 0.5 puts it 92 - 24 = 68 in, while 0.1 gives 18.4,
  // raised to 24, and so 0.
  const double x = track.x + std::round(std::max(f * track.width, 24.0) * scale) / scale - 24;
  // Perched: the bird's bottom edge is the track's top edge.
  return {x, track.y - 18, 24, 18};
}

bool meterFillMoves(const kit::Rect& track, double from, double to, double scale) {
  return meterFillStep(track, from, to, scale) > 0;
}

int meterFillStep(const kit::Rect& track, double from, double to, double scale) {
  // Both edges lie on whole device pixels, so their distances are whole numbers.
  const double fillStep = std::abs(meterFill(track, from, scale).width - meterFill(track, to, scale).width);
  const double birdStep = std::abs(meterBird(track, from, scale).x - meterBird(track, to, scale).x);
  // Near the left end the bird stands still while the fill moves, so the larger step counts.
  // Multiplying by the scale turns points back into device pixels: 1.5 points at scale 2 are 3.
  // lround removes floating-point residue.
  return static_cast<int>(std::lround(std::max(fillStep, birdStep) * scale));
}

// Each axis has its own scale, so the art stretches to fill the treeline. The offsets send the
// view box's corner to the treeline's corner. The view box must have a nonzero width and height.
ArtMap treelineMap(const kit::Rect& viewBox, const kit::Rect& treeline) {
  const double sx = treeline.width / viewBox.width;
  const double sy = treeline.height / viewBox.height;
  return {sx, sy, treeline.x - sx * viewBox.x, treeline.y - sy * viewBox.y};
}

double panelHeight(int restingLines, bool hasOffer, int rows) {
  // 223 reaches the lower edge of the bottom divider when there are no rows or resting lines; 61
  // is the gap of 16 before the offer band and 45 from there down. One line, an offer and three
  // rows make 223 + 18 + 61 + 102 = 404.
  return 223 + 18.0 * restingLines + (hasOffer ? 61 : 0) + listWants(rows);
}

PanelFrames panel(kit::Size bounds, int restingLines, bool hasOffer, int rows) {
  PanelFrames frames;
  const double lines = 18.0 * restingLines;
  frames.budgetBand = 129 + lines;
  frames.topDivider = frames.budgetBand + 28 + 16;
  frames.headingBand = frames.topDivider + 1 + 16;
  const double listTop = frames.headingBand + 16;
  // When the bounds are lower than panelHeight, only the list gives way. In the 404 example, a
  // height of 354 leaves room for 52 of the 102, so the scroll area is 52 - 8 = 44 high.
  const double room = std::max(0.0, bounds.height - (223 + lines + (hasOffer ? 61 : 0)));
  const double band = std::min(room, listWants(rows));
  if (band > 0) frames.scroll = kit::Rect{17, listTop + 8, bounds.width - 34, std::max(0.0, band - 8)};
  frames.bottomDivider = listTop + band + 16;
  frames.offerBand = frames.bottomDivider + 1 + 16;
  return frames;
}

std::vector<kit::Rect> panelList(double width, int rows) {
  std::vector<kit::Rect> frames;
  // The last row has no gap after it, so three rows end at 94, which is listWants less its gap of
  // 8.
  for (int index = 0; index < rows; ++index) frames.push_back({0, index * 32.0, width, 30});
  return frames;
}

PanelRowFrames panelRow(kit::Size bounds, bool showsFigures, const PanelRowText& text, double scale) {
  const double column = bounds.width - 56;
  PanelRowFrames frames;
  frames.tile = {0, px((bounds.height - 20) / 2, scale), 20, 20};
  // The text starts at 28 and stops 8 before what follows, hence 36. With figures, another 60 is
  // kept: up to 52 for the figure and 8 before the column. A row 326 wide has its column at 270
  // and leaves 174 for the title, or 234 without figures.
  const double titleRoom = (showsFigures ? column - 60 : column) - 36;
  const double titleWidth = std::max(0.0, std::min(std::ceil(text.titleWidth), titleRoom));
  frames.title = {28 - 2, centred(0, bounds.height, text.titleHeight, scale), titleWidth + 4, text.titleHeight};
  if (showsFigures && text.figureWidth) {
    const double width = std::min(std::ceil(*text.figureWidth), 52.0);
    // Aligned right: the figure's text ends 8 before the Rest column whatever its width.
    frames.figure = kit::Rect{column - 8 - width - 2, centred(0, bounds.height, text.figureHeight, scale), width + 4,
                              text.figureHeight};
  }
  if (text.slotWidth) {
    const double width = std::min(std::ceil(*text.slotWidth), 56.0);
    // Centred in the same 56 points that the Rest button takes: a text 40 wide has 8 on each side.
    frames.slot = kit::Rect{column + (56 - width) / 2 - 2, centred(0, bounds.height, text.slotHeight, scale), width + 4,
                            text.slotHeight};
  }
  frames.rest = {column, px((bounds.height - 24) / 2, scale), 56, 24};
  return frames;
}

// The 128 is 67 above the offer line, 16 below it, 28 for the buttons and 17 under them.
kit::Size noticeSize(int lines) { return {400, lines * 18.0 + 128}; }

NoticeFrames notice(double width, int lines, const NoticeText& text, double scale) {
  NoticeFrames frames;
  frames.dot = {17, px(26 - 4, scale), 8, 8};
  frames.title = {29, px(26 - text.titleHeight / 2, scale), width - 44, text.titleHeight};
  frames.figure = {15, px(47 - text.figureHeight / 2, scale), 370, text.figureHeight};
  frames.line = {15, 67, kNoticeLineWidth, lines * 18.0};
  const double buttons = 67 + lines * 18.0 + 16;
  frames.rest = {17, buttons, text.restWidth, 28};
  frames.notNow = {width - 17 - text.notNowWidth, buttons, text.notNowWidth, 28};
  const double restEnd = frames.rest.x + frames.rest.width;
  // The text keeps 12 from both buttons. At 400 wide with buttons of 100 and 80, Rest ends at 117
  // and the other starts at 303, so the text runs from 129 to 291 and the label from 127 to 293.
  // Wide buttons leave the label just its inset of 4.
  frames.frees = {restEnd + 10, px(buttons + 14 - text.freesHeight / 2, scale),
                  std::max(0.0, frames.notNow.x - 12 - (restEnd + 12)) + 4, text.freesHeight};
  return frames;
}

OfferRowFrames sidebarOfferRow(double width, double buttonWidth, double freesHeight, double scale) {
  OfferRowFrames frames;
  frames.button = {8, 0, buttonWidth, 28};
  const double end = 8 + buttonWidth;
  // The text starts 8 after the button: at 200 wide with a button of 80 it runs from 96 to 192.
  frames.frees = {end + 8 - 2, std::round((28 - freesHeight) / 2 * scale) / scale,
                  std::max(0.0, width - 8 - (end + 8)) + 4, freesHeight};
  return frames;
}

OfferRowFrames panelOfferRow(kit::Size bounds, double buttonWidth, double freesHeight, double scale) {
  OfferRowFrames frames;
  frames.button = {0, 0, buttonWidth, bounds.height};
  const double start = buttonWidth + 8;
  // The text runs to the right edge with no margin, unlike the sidebar's row.
  frames.frees = {start - 2, centred(0, bounds.height, freesHeight, scale), std::max(0.0, bounds.width - start) + 4,
                  freesHeight};
  return frames;
}

int lineCount(double textHeight) {
  // Rounds to the nearest count, so a height slightly off a multiple of 18 still counts right: 35
  // gives 2. An empty height of 0 counts as 1.
  const int lines = static_cast<int>(std::lround(textHeight / 18));
  return lines < 2 ? 1 : lines;
}

}  // namespace velmora::memory::layout
