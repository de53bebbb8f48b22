/*
 * Computes frames by moving a cursor: `rowLayout` works inward from the row's right end, and
 * `listLayout` works down from the top of the list. `listHeight` adds up the same blocks without
 * placing them, so a gap or block height changed in one must be changed in the other.
 */
#include "shell/commandbar/views/PanelGeometry.hpp"

#include <algorithm>
#include <cmath>

namespace velmora::commandbar {

kit::Rect placeLabel(double x, double textWidth, double labelHeight, double rowHeight, double scale) {
  const double h = std::ceil(labelHeight);
  return {x - 2, kit::roundToPixels((rowHeight - h) / 2, scale), textWidth + 4, h};
}

RowLayout rowLayout(const RowLayoutInput& in) {
  const double W = in.bounds.width;
  const double H = in.bounds.height;
  auto place = [&](double x, double width, const RowLabel& label) {
    return placeLabel(x, width, label.height, H, in.scale);
  };
  RowLayout out;
  out.leading = {8, kit::roundToPixels((H - 20) / 2, in.scale), 20, 20};
  // `right` is the edge still free; each part shown takes its width and an 8-point gap from it. In
  // a row 600 wide, a return hint 20 wide starts its text at 572 and leaves `right` at 564.
  double right = W - 8;
  if (in.returnHint.shown) {
    out.returnHint = place(right - in.returnHint.width, in.returnHint.width, in.returnHint);
    right -= in.returnHint.width + 8;
  }
  if (in.keys.shown) {
    out.keys = place(right - in.keys.width, in.keys.width, in.keys);
    right -= in.keys.width + 8;
  }
  if (in.word.shown) {
    out.word = place(right - in.word.width, in.word.width, in.word);
    right -= in.word.width + 8;
  }
  const double left = 36;
  if (in.address.shown) {
    // The inner maximum keeps the width from going negative in a narrow row. With `right` at 564
    // the address gets at most 211.2 points.
    const double w = std::min(in.address.width, std::max(0.0, (right - left) * 0.4));
    out.address = place(right - w, w, in.address);
    right -= w + 8;
  }
  const double avail = std::max(0.0, right - left);
  if (!in.suffix.shown) {
    out.title = place(left, std::min(in.title.width, avail), in.title);
    return out;
  }
  const double sw = std::min(in.suffix.width, avail);
  // With 300 points free, a suffix of 80, a space of 4 and a title of 250, the title is cut to
  // 216. The suffix then starts at 256 and ends at 336, exactly the free edge.
  const double tw = std::min(in.title.width, std::max(0.0, avail - sw - in.spaceWidth));
  out.title = place(left, tw, in.title);
  out.suffix = place(left + tw + in.spaceWidth, sw, in.suffix);
  return out;
}

double listHeight(const std::vector<ListGroup>& groups, bool hasNothingFound, int emptyLines) {
  if (groups.empty()) return 0;
  double height = hasNothingFound ? emptyLines * kEmptyLineHeight + 90 : 0;
  for (const auto& group : groups) {
    const double n = static_cast<double>(group.rows);
    // Three rows under a header take 96 + 4 + 32 = 132 points. The maximum stops a group without
    // rows from subtracting a gap.
    height += n * kRowHeight + std::max(0.0, n - 1) * 2 + (group.showsHeader ? 32 : 4);
  }
  return height;
}

double panelHeight(bool hasGroups, double list) { return list + (hasGroups ? 94 : 89); }

ListLayout listLayout(double width, double scale, const std::vector<ListGroup>& groups, bool hasNothingFound,
                      int emptyLines, const std::vector<kit::Size>& headerTexts) {
  ListLayout out;
  double y = 0;
  if (hasNothingFound) {
    out.emptyMark = kit::Rect{kit::roundToPixels((width - 40) / 2, scale), 28, 40, 30};
    out.emptyLabel = kit::Rect{14, 70, width - 28, emptyLines * kEmptyLineHeight};
    y = emptyLines * kEmptyLineHeight + 90;
  }
  // Counts shown headers, not groups, because `headerTexts` has no entry for a group that hides
  // its header.
  std::size_t header = 0;
  for (const auto& group : groups) {
    y += 4;
    if (group.showsHeader) {
      const kit::Size text = header < headerTexts.size() ? headerTexts[header] : kit::Size{};
      const double h = std::ceil(text.height);
      out.headers.push_back({6, y + 4 + kit::roundToPixels((22 - h) / 2, scale), text.width + 4, h});
      ++header;
      y += 28;
    }
    for (std::size_t i = 0; i < group.rows; ++i) {
      out.rows.push_back({0, y, width, kRowHeight});
      y += kRowHeight + 2;
    }
    // Takes back the gap added after the last row, as gaps belong only between rows.
    if (group.rows > 0) y -= 2;
  }
  out.height = y;
  return out;
}

int emptyLinesFor(double measuredHeight) {
  // A measured height of 40 gives 2 lines, and 0 still gives 1.
  return std::max(1, static_cast<int>(std::lround(measuredHeight / kEmptyLineHeight)));
}

}  // namespace velmora::commandbar
