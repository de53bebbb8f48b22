/*
 * Turns the list's rows and drag state into rectangles, working from top to bottom with a running
 * y: pinned section, header, rows or empty-state note, then the New tab row. Views that a drag
 * leaves out are dropped first, and slot positions count among the remaining rows. Alongside the
 * view frames it builds the drag column in the same downward order. Nothing is kept between calls.
 */
#include "shell/sidebar/ListLayout.hpp"

#include <algorithm>

namespace velmora::sidebar {
namespace {

using velmora_interface::DragRow;
using velmora_interface::DropSection;

double middleOf(const kit::Rect& rect) { return rect.y + rect.height / 2; }

}  // namespace

// A linear search that finds nothing for a view without a frame, such as a row left out by a drag
// or the header, which has only `headerY`.
std::optional<kit::Rect> ListLayout::frameOf(ViewKey view) const {
  for (const auto& [key, rect] : frames) {
    if (key == view) return rect;
  }
  for (const auto& [key, rect] : pinnedFrames) {
    if (key == view) return rect;
  }
  return std::nullopt;
}

ListLayout computeListLayout(const ListLayoutInput& input) {
  ListLayout layout;
  const double width = input.width;
  const double w = std::max(0.0, width - 2 * kColumnInset);
  // Indented rows start 20 further in and are 20 narrower, so right edges line up: at width 240 a
  // plain row spans 8 to 232 and an indented one 28 to 232.
  const double indentedWidth = std::max(0.0, w - kIndentNarrowing);
  const ListDragging* dragging = input.dragging ? &*input.dragging : nullptr;
  const auto isLeftOut = [dragging](ViewKey view) {
    return dragging != nullptr &&
           std::find(dragging->leftOut.begin(), dragging->leftOut.end(), view) != dragging->leftOut.end();
  };
  const velmora_interface::DropSlot* slot = dragging != nullptr && dragging->slot ? &*dragging->slot : nullptr;

  std::vector<const LayoutRow*> sectionRows;
  for (const LayoutRow& row : input.pinnedRows) {
    if (!isLeftOut(row.view)) {
      sectionRows.push_back(&row);
      layout.sectionRows.push_back(row.view);
    }
  }
  if (slot && slot->section == DropSection::pinned) {
    // Clamped to the end: with 3 rows left, a slot before 5 becomes a gap at 3.
    layout.sectionGap = std::min<std::size_t>(sectionRows.size(), slot->before);
  }

  const std::size_t n = sectionRows.size() + (layout.sectionGap ? 1 : 0);
  double y = kTopInset;
  double last = 0;
  std::optional<double> sectionHeight;
  if (n >= 1) {
    // The gap counts as a row. Two rows give 60 + 2 + 18 = 80, so the section spans 4 to 84 and
    // the header starts at 84 + 12 = 96.
    sectionHeight =
        kRowHeight * static_cast<double>(n) + (kRowPitch - kRowHeight) * static_cast<double>(n - 1) + kHeadingBand;
  } else if (dragging != nullptr && dragging->showsPinnedHeading) {
    sectionHeight = kHeadingHeight;
  }
  if (sectionHeight) {
    layout.frames.emplace_back(input.pinnedSection, kit::Rect{kColumnInset, kTopInset, w, *sectionHeight});
    layout.column.push_back({DragRow{DragRow::PinnedHeading{}}, {0, 0, width, kHeadingBand}, kHeadingBand / 2});
    last = kHeadingBand;
    std::size_t next = 0;
    for (std::size_t i = 0; i < n; ++i) {
      // With the section at 4, rows start at 22, 54 and so on; the second ends at 84, the
      // section's own bottom.
      const kit::Rect rect{kColumnInset, kTopInset + kHeadingBand + kRowPitch * static_cast<double>(i), w, kRowHeight};
      if (layout.sectionGap && i == *layout.sectionGap && input.placeholder != nullptr) {
        layout.frames.emplace_back(input.placeholder, rect);
        layout.column.push_back({std::nullopt, rect, middleOf(rect)});
      } else if (next < sectionRows.size()) {
        const LayoutRow& row = *sectionRows[next++];
        layout.pinnedFrames.emplace_back(row.view, rect);
        layout.column.push_back({row.row, rect, middleOf(rect)});
      } else {
        // Reached only when a gap is counted but there is no placeholder view: the rows fill the
        // first places and the last stays empty.
        continue;
      }
      last = rect.y + rect.height;
    }
    y = kTopInset + *sectionHeight + kSectionToHeader;
    layout.sectionShows = true;
  }

  if (input.hasHeader) {
    layout.headerY = y;
    // The band reaches up to the end of whatever is above, so no space is left between them, while
    // its middle is that of the header alone. With the section ending at 84 and the header at 96,
    // it spans 84 to 122 with middle 109.
    layout.column.push_back(
        {DragRow{DragRow::Header{}}, {0, last, width, y + kHeaderBand - last}, y + kHeaderBand / 2});
    y += kHeaderAdvance;
  } else {
    layout.headerY = kTopInset;
  }

  std::vector<const LayoutRow*> shown;
  shown.reserve(input.rows.size());
  for (const LayoutRow& row : input.rows) {
    if (!isLeftOut(row.view)) shown.push_back(&row);
  }

  std::optional<std::size_t> listGap;
  bool emptyCase = false;
  // A slot in this section takes precedence over the empty state, so an empty list with a drop
  // position shows the placeholder and not the note.
  if (slot && slot->section == DropSection::nest) {
    listGap = std::min<std::size_t>(shown.size(), slot->before);
  } else if (shown.empty()) {
    emptyCase = true;
    if (input.emptyState != nullptr) {
      layout.frames.emplace_back(input.emptyState, kit::Rect{kColumnInset, y, w, input.emptyStateHeight});
      y += input.emptyStateHeight + kTopInset;
      layout.showsEmptyState = true;
    }
  }

  // Called before each row and once after the last, so a gap may stand at any index including the
  // end. As `placed` grows by one each time, it matches at most once.
  const auto placeGap = [&](std::size_t placed) {
    if (!listGap || placed != *listGap || input.placeholder == nullptr || slot == nullptr) return;
    const kit::Rect rect =
        slot->indented ? kit::Rect{kIndentX, y, indentedWidth, kRowHeight} : kit::Rect{kColumnInset, y, w, kRowHeight};
    layout.frames.emplace_back(input.placeholder, rect);
    layout.column.push_back({std::nullopt, rect, middleOf(rect)});
    y += kRowPitch;
  };
  layout.frames.reserve(layout.frames.size() + shown.size() + 3);
  layout.column.reserve(layout.column.size() + shown.size() + 2);
  std::size_t placed = 0;
  for (const LayoutRow* row : shown) {
    placeGap(placed);
    const kit::Rect rect =
        row->indented ? kit::Rect{kIndentX, y, indentedWidth, kRowHeight} : kit::Rect{kColumnInset, y, w, kRowHeight};
    layout.frames.emplace_back(row->view, rect);
    layout.column.push_back({row->row, rect, middleOf(rect)});
    y += kRowPitch;
    ++placed;
  }
  placeGap(placed);

  if (input.newTabRow != nullptr) {
    // Keeps 4 points above the row in both cases: `y` is already 2 past the last row, or 4 past
    // the note. A last row ending at 156 leaves y at 158 and the top at 160.
    const double top = emptyCase ? y : y + (kRowPitch - kRowHeight);
    const kit::Rect rect{kColumnInset, top, w, kRowHeight};
    layout.frames.emplace_back(input.newTabRow, rect);
    layout.column.push_back({DragRow{DragRow::End{}}, rect, middleOf(rect)});
  }

  // Pinned rows need no check, as they lie within the section's frame.
  for (const auto& [view, rect] : layout.frames) layout.bottom = std::max(layout.bottom, rect.y + rect.height);
  return layout;
}

}  // namespace velmora::sidebar
