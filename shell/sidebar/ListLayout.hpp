#pragma once

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "interface/types/TabRecords.hpp"
#include "shell/kit/ControlGeometry.hpp"

// The geometry of the sidebar's list document, computed from its rows alone so that every number is
// tested without a display. Coordinates grow downwards from the document's top edge.
namespace velmora::sidebar {

// The identity of a view the layout places; the layout never looks behind it.
using ViewKey = const void*;

// One band of the drag column: which sidebar row it is (none for the drop placeholder's own band), its
// rectangle in the document and the y of its middle.
struct DragBand {
  std::optional<velmora_interface::DragRow> row;
  kit::Rect frame;
  double middle = 0;
  bool operator==(const DragBand&) const = default;
};

// What a running drag changes in the layout: the views it skips (the dragged row and, for a folder, its
// shown tabs), where the placeholder stands, and whether the pinned heading stays on screen.
struct ListDragging {
  std::vector<ViewKey> leftOut;
  std::optional<velmora_interface::DropSlot> slot;
  bool showsPinnedHeading = false;
  bool operator==(const ListDragging&) const = default;
};

// One row of the document: its view and the drag row it stands for in its section.
struct LayoutRow {
  ViewKey view = nullptr;
  std::optional<velmora_interface::DragRow> row;
  bool indented = false;
  bool operator==(const LayoutRow&) const = default;
};

struct ListLayoutInput {
  double width = 0;
  ViewKey pinnedSection = nullptr;
  std::vector<LayoutRow> pinnedRows;
  bool hasHeader = false;
  std::vector<LayoutRow> rows;
  // Absent views are null.
  ViewKey placeholder = nullptr;
  ViewKey emptyState = nullptr;
  double emptyStateHeight = 0;
  ViewKey newTabRow = nullptr;
  std::optional<ListDragging> dragging;
};

struct ListLayout {
  // The views the document positions itself, in layout order.
  std::vector<std::pair<ViewKey, kit::Rect>> frames;
  // The pinned rows' rectangles in document coordinates (the pinned section places them itself).
  std::vector<std::pair<ViewKey, kit::Rect>> pinnedFrames;
  std::vector<DragBand> column;
  bool sectionShows = false;
  std::vector<ViewKey> sectionRows;
  std::optional<std::size_t> sectionGap;
  double headerY = 4;
  bool showsEmptyState = false;
  double bottom = 0;

  // The rectangle of the first entry for the view, in `frames` and then in `pinnedFrames`.
  std::optional<kit::Rect> frameOf(ViewKey view) const;
};

// The content column starts 8 points in and leaves 8 at the end.
inline constexpr double kColumnInset = 8;
inline constexpr double kTopInset = 4;
inline constexpr double kRowHeight = 30;
inline constexpr double kRowPitch = 32;
inline constexpr double kHeadingBand = 18;
inline constexpr double kHeadingHeight = 14;
inline constexpr double kSectionToHeader = 12;
inline constexpr double kHeaderBand = 26;
inline constexpr double kHeaderAdvance = 30;
inline constexpr double kIndentX = 28;
inline constexpr double kIndentNarrowing = 20;
// The document is this much taller than its last frame.
inline constexpr double kDocumentFoot = 12;

ListLayout computeListLayout(const ListLayoutInput& input);

}  // namespace velmora::sidebar
