#include "shell/kit/CardSegment.hpp"

#include <algorithm>

namespace velmora::kit {

CardSegment cardSegment(const CardRow& row, const ContentColumn& column, double separatorInset, double bandHeight) {
  const auto [left, width] = column;
  const double radius = row.radius;
  const bool isFirst = row.isFirst;
  const bool isLast = row.isLast;
  const double y0 = isFirst ? 1 : 0;
  CardSegment out;
  // The card reaches past the row's top and bottom unless the row begins or ends its group.
  const double top = isFirst ? 0.5 : -(radius + 1);
  const double bottom = isLast ? row.height - 0.5 : row.height + radius + 1;
  out.card = {left + 0.5, top, std::max(width - 1, 0.0), bottom - top};
  out.cardRadius = std::min({std::max(radius - 0.5, 0.0), out.card.width / 2, out.card.height / 2});
  out.fill = {left + 1, y0, std::max(width - 2, 0.0), bandHeight};
  out.fillRadius = std::max(radius - 1, 0.0);
  out.fillCorners = {isFirst, isFirst, isLast, isLast};
  out.separator = {left + separatorInset, y0 + bandHeight, std::max(width - 2 * separatorInset, 0.0), 1};
  out.separatorHidden = isLast;
  return out;
}

void paintCardSegment(GtkSnapshot* snapshot, const CardSegment& segment, std::optional<ColorToken> tint,
                      Appearance appearance) {
  // The card's 1-point line is centred on its outline: filled and stroked from half a point outside.
  const Rect outline = grownBy(segment.card, 0.5);
  const double outlineRadius = segment.cardRadius > 0 ? segment.cardRadius + 0.5 : 0;
  painting::fill(snapshot, outline, outlineRadius, Tokens::resolve(ColorToken::raised, appearance));
  painting::stroke(snapshot, outline, outlineRadius, 1, Tokens::resolve(ColorToken::line, appearance));
  if (tint) {
    painting::fill(snapshot, segment.fill, segment.fillRadius, Tokens::resolve(*tint, appearance), segment.fillCorners);
  }
  if (!segment.separatorHidden) {
    painting::fill(snapshot, segment.separator, 0, Tokens::resolve(ColorToken::line, appearance));
  }
}

}  // namespace velmora::kit
