#pragma once

#include "shell/kit/CardRow.hpp"
#include "shell/kit/CardSegment.hpp"
#include "shell/kit/ControlGeometry.hpp"

// The site data sheet's geometry in points, pure so that every figure is tested without a display.
// The sheet and its rows are flipped (y grows downwards); s is the device scale (2 while a view is in
// no window).
namespace velmora::privacy {

// Row heights: a group's heading is 38 high as the table's first heading and 46 otherwise (8 points
// between its 14-point line and the card either way); a site is 42 high as the first of its group
// and 41 otherwise; the note under the first group is 26 high.
double siteDataHeadingHeight(bool isFirst);
double siteDataSiteHeight(bool isFirst);
inline constexpr double kSiteDataNoteHeight = 26;

// The heading's and the note's label in their rows.
kit::Rect siteDataHeadingLabelFrame(double rowWidth, double scale, bool isFirst, double labelHeight);
kit::Rect siteDataNoteLabelFrame(double rowWidth, double scale, double labelHeight);

// One site's row: the part of its group's card it draws, its chosen fill, the hairline under it,
// its Remove button, the kinds of data at the button's left and the site's name at the left.
struct SiteRowInput : kit::CardRow {
  kit::Size button;
  // Text widths (0 for no text) and label heights, rounded up by the caller.
  double nameWidth = 0;
  double nameHeight = 0;
  double kindsWidth = 0;
  double kindsHeight = 0;
};
// The part of its group's card it draws, then its button and texts.
struct SiteRowFrames : kit::CardSegment {
  kit::Rect button;
  kit::Rect kinds;
  kit::Rect name;
  bool operator==(const SiteRowFrames&) const = default;
};
SiteRowFrames siteDataSiteRowLayout(const SiteRowInput& input);

// The sheet's content: title, explaining line, search box, the scrolling
// table, the text shown instead of it, and the two buttons at the bottom.
struct SiteDataSheetInput {
  double width = 0;
  double height = 0;
  double scale = kit::kScaleWithoutWindow;
  double titleHeight = 0;
  double subtitleHeight = 0;
  // The empty text's height when it wraps at the width less 44.
  double emptyHeight = 0;
  kit::Size removeAll;
  kit::Size done;
};
struct SiteDataSheetFrames {
  kit::Rect title;
  kit::Rect subtitle;
  kit::Rect box;
  kit::Rect removeAll;
  kit::Rect done;
  kit::Rect table;
  kit::Rect empty;
  bool operator==(const SiteDataSheetFrames&) const = default;
};
SiteDataSheetFrames siteDataSheetLayout(const SiteDataSheetInput& input);

}  // namespace velmora::privacy
