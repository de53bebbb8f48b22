/*
 * Shows a heading over fixed-height rows that the caller supplies as pointers. `setRows` adopts
 * the rows and remembers their order and the gap; the next allocation turns both into positions.
 * `removeRow` and the destructor detach rows without deleting them.
 */
#include "shell/sidebar/PinnedSectionView.hpp"

#include <algorithm>

#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/LabelStyle.hpp"

namespace velmora::sidebar {
namespace {

const kit::KitClassInit::Data sectionClass{GTK_ACCESSIBLE_ROLE_GROUP, "velmora-pinned-section", false};
const kit::TypeStyle pinnedHeadingStyle{kit::TypeStyle::Family::system, 11, 14, 600, 0.04};

}  // namespace

PinnedSectionView::PinnedSectionView() : Glib::ObjectBase("VelmoraPinnedSectionView"), kit::KitClassInit(sectionClass) {
  heading_.set_text("PINNED");
  kit::styleLabel(heading_, pinnedHeadingStyle, 600, kit::ColorToken::inkMuted);
  heading_.set_ellipsize(Pango::EllipsizeMode::END);
  heading_.set_single_line_mode(true);
  heading_.set_xalign(0);
  // Read as a heading named "Pinned", with no value of its own.
  gtk_accessible_update_property(GTK_ACCESSIBLE(heading_.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Pinned", -1);
  heading_.set_parent(*this);
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Pinned tabs", -1);
  set_name("sidebar.pinned");
}

PinnedSectionView::~PinnedSectionView() {
  heading_.unparent();
  for (TabRowView* row : rows_) {
    // A row may have been given to another parent since, and then it isn't this section's to
    // detach.
    if (row->get_parent() == this) row->unparent();
  }
}

void PinnedSectionView::setRows(std::vector<TabRowView*> rows, std::optional<std::size_t> gap) {
  for (TabRowView* row : rows) {
    if (row->get_parent() != this) {
      // GTK refuses `set_parent` on a widget that still has a parent.
      if (row->get_parent() != nullptr) row->unparent();
      row->set_parent(*this);
    }
  }
  if (rows == rows_ && gap == gap_) return;
  rows_ = std::move(rows);
  gap_ = gap;
  queue_allocate();
}

void PinnedSectionView::removeRow(TabRowView& row) {
  // The pointer goes too, so that later layouts and the destructor don't reach for a row that
  // left.
  std::erase(rows_, &row);
  if (row.get_parent() == this) row.unparent();
}

void PinnedSectionView::size_allocate_vfunc(int width, int, int) {
  const double w = width;
  kit::place(heading_, {6, 0, std::max(0.0, w - 14), 14});
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    // Rows from the gap onwards move down one slot. With three rows and gap 1 the slots are 0, 2
    // and 3, so the tops are 18, 82 and 114 and the place at 50 stays empty.
    const std::size_t slot = gap_ && i >= *gap_ ? i + 1 : i;
    kit::place(*rows_[i], {0, 18 + 32 * static_cast<double>(slot), w, 30});
  }
}

}  // namespace velmora::sidebar
