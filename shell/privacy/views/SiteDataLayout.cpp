/*
 * Computes row heights and frames for the site data sheet from measured sizes, touching no widget.
 * Heights and frames must change together, since both carry the same extra space for a first row
 * or a later heading.
 */
#include "shell/privacy/views/SiteDataLayout.hpp"

#include <algorithm>

namespace velmora::privacy {

// The label's 14-point band starts at 16 or 24 and has 8 below it, which gives 38 or 46.
double siteDataHeadingHeight(bool isFirst) { return isFirst ? 38 : 46; }

double siteDataSiteHeight(bool isFirst) { return isFirst ? 42 : 41; }

kit::Rect siteDataHeadingLabelFrame(double rowWidth, double scale, bool isFirst, double labelHeight) {
  const double top = isFirst ? 16 : 24;
  // The label is centred on its band: a height of 18 in a first heading gives 16 - 2 = 14.
  return {22, kit::roundToPixels(top + (14 - labelHeight) / 2, scale),
          kit::floorToPixels(std::max(0.0, rowWidth - 48), scale) + 4, labelHeight};
}

kit::Rect siteDataNoteLabelFrame(double rowWidth, double scale, double labelHeight) {
  return {22, (18 - labelHeight) / 2 + 8, kit::floorToPixels(std::max(0.0, rowWidth - 48), scale) + 4, labelHeight};
}

SiteRowFrames siteDataSiteRowLayout(const SiteRowInput& in) {
  const double s = in.scale;
  const double cw = kit::floorToPixels(std::max(0.0, in.width - 48), s);
  // A first row is 1 higher, and its content moves down by that same 1.
  const double f = in.isFirst ? 1 : 0;

  SiteRowFrames out;
  static_cast<kit::CardSegment&>(out) = kit::cardSegment(in, {24, cw}, 17);

  // This is 17 in from the card's right edge, since 24 + `cw` - 17 is `cw` + 7; the 41 below is
  // the matching 24 + 17 on the left.
  const double right = cw + 7;
  const double middle = f + 20;
  out.button = {kit::roundToPixels(right - in.button.width, s), kit::roundToPixels(middle - in.button.height / 2, s),
                in.button.width, in.button.height};
  const double beforeButton = out.button.x - 12;
  const double room = beforeButton - 41 - 12;
  // The kinds take their width before the name does. With `cw` 400 and a button 80 wide,
  // `beforeButton` is 315 and `room` 262; kinds of 100 leave the name at most 162, and kinds of
  // 262 leave it 0.
  const double kindsWidth = room < 0 ? 0 : std::min(in.kindsWidth, room);
  out.kinds = {kit::roundToPixels(beforeButton - kindsWidth - 2, s), kit::roundToPixels(middle - in.kindsHeight / 2, s),
               kindsWidth + 4, in.kindsHeight};
  const double nameWidth = std::max(0.0, std::min(beforeButton - kindsWidth - 12 - 41, in.nameWidth));
  out.name = {kit::roundToPixels(39, s), kit::roundToPixels(middle - in.nameHeight / 2, s), nameWidth + 4,
              in.nameHeight};
  return out;
}

SiteDataSheetFrames siteDataSheetLayout(const SiteDataSheetInput& in) {
  const double s = in.scale;
  const double w = in.width;
  SiteDataSheetFrames out;
  out.title = {22, 24, w - 44, in.titleHeight};
  out.subtitle = {22, out.title.y + out.title.height + 4, w - 44, in.subtitleHeight};
  out.box = {24, kit::roundToPixels(out.subtitle.y + out.subtitle.height + 16, s), w - 48, 32};
  // The buttons are measured up from the bottom and the texts down from the top; the table takes
  // what remains, or a height of 0 in a sheet too short for both.
  const double buttonsTop = in.height - 24 - 28;
  out.removeAll = {24, buttonsTop, in.removeAll.width, 28};
  out.done = {w - 24 - in.done.width, buttonsTop, in.done.width, 28};
  const double boxBottom = out.box.y + out.box.height;
  out.table = {0, boxBottom + 8, w, std::max(0.0, buttonsTop - 16 - (boxBottom + 8))};
  out.empty = {22, boxBottom + 24, w - 44, in.emptyHeight};
  return out;
}

}  // namespace velmora::privacy
