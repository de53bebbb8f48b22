#pragma once

#include <gtk/gtk.h>

#include <optional>

#include "shell/kit/Appearance.hpp"
#include "shell/kit/CardRow.hpp"
#include "shell/kit/ContentColumn.hpp"
#include "shell/kit/ControlGeometry.hpp"
#include "shell/kit/Painting.hpp"
#include "shell/kit/Tokens.hpp"

namespace velmora::kit {

// The part of a group's card that one row of a table draws (a day's visits, a login group's sites):
// the rows of a group join into one outlined card, the first row drawing its rounded top, the last its
// rounded bottom, and each row its band (below a 1-point top edge in the first row) with a hairline
// under it but in the last row. The row clips to its bounds, so the rounded ends of inner
// rows fall outside it.
struct CardSegment {
  // The card's outline and its corner radius.
  Rect card;
  double cardRadius = 0;
  // The band's tint (hover or choice), rounded only where the card is.
  Rect fill;
  double fillRadius = 0;
  painting::Corners fillCorners;
  Rect separator;
  bool separatorHidden = false;
  bool operator==(const CardSegment&) const = default;
};

// The segment of the card that spans `column` in the row; the band is `bandHeight` high (40 for a
// one-line row) and the hairline keeps `separatorInset` from either side of the column.
CardSegment cardSegment(const CardRow& row, const ContentColumn& column, double separatorInset, double bandHeight = 40);

// Draws the segment: the card in `raised` outlined in `line`, the band in `tint` when there is one,
// the hairline in `line`.
void paintCardSegment(GtkSnapshot* snapshot, const CardSegment& segment, std::optional<ColorToken> tint,
                      Appearance appearance);

}  // namespace velmora::kit
