#pragma once

#include <gtkmm/widget.h>

#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "shell/sidebar/DropPlaceholderView.hpp"
#include "shell/sidebar/ListLayout.hpp"
#include "shell/sidebar/PinnedSectionView.hpp"
#include "shell/sidebar/SidebarRowView.hpp"
#include "shell/sidebar/TabRowView.hpp"

namespace velmora::sidebar {

// The scrolled content of the sidebar's tab list: the pinned section, the Nest header, the folder and
// tab rows, the empty-state note, the "New tab" row and, while a row is dragged, the drop placeholder.
// Every frame comes from `computeListLayout`; a layout pass only applies it. Its height is the
// layout's bottom plus 12. Its children stand in the order assistive technologies and Tab read them.
class ListDocument : public Gtk::Widget {
 public:
  // A row of the document with the drag row it stands for.
  template <class View>
  struct Row {
    View* view = nullptr;
    std::optional<velmora_interface::DragRow> row;
    bool indented = false;
    bool operator==(const Row&) const = default;
  };

  ListDocument();
  ~ListDocument() override;

  // Called after a layout pass moved at least one view.
  std::function<void()> onRowsMoved = [] {};

  void installHeader(Gtk::Widget& header);
  // Does nothing for the same views in the same order.
  void setPinnedRows(std::vector<Row<TabRowView>> rows);
  void setRows(std::vector<Row<SidebarRowView>> rows);
  void setPlaceholder(DropPlaceholderView& placeholder);
  void setEmptyState(Gtk::Widget& emptyState);
  void setNewTabRow(SidebarRowView& row);
  // With motion, the views that the new layout moves slide there over 0.15 s (ease-out).
  enum class Motion { immediate, animated };
  void setDragging(std::optional<ListDragging> dragging, Motion motion = Motion::immediate);
  // Takes a row out of the document (and the pinned section) for good.
  void removeRow(Gtk::Widget& row);

  // Views are known to the layout by the address of their widget part, whatever their own type.
  static ViewKey keyOf(const Gtk::Widget& view) { return &view; }
  static Gtk::Widget& viewOf(ViewKey key) { return *const_cast<Gtk::Widget*>(static_cast<const Gtk::Widget*>(key)); }

  ListLayout computeLayout(double width) const;
  ListLayout currentLayout() const { return computeLayout(get_width()); }
  // The rectangle of a view in the layout at the current width.
  std::optional<kit::Rect> layoutFrame(const Gtk::Widget& view) const;
  // Pinned rows, list rows, then the New tab row.
  std::vector<SidebarRowView*> allRows() const;

  PinnedSectionView& pinnedSection() { return pinnedSection_; }
  Gtk::Widget* header() const { return header_; }
  const std::optional<ListDragging>& dragging() const { return dragging_; }
  const std::vector<Row<SidebarRowView>>& rows() const { return rows_; }
  const std::vector<Row<TabRowView>>& pinnedRows() const { return pinnedRows_; }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  void orderChildren();
  ListLayoutInput input(double width) const;

  PinnedSectionView pinnedSection_;
  Gtk::Widget* header_ = nullptr;
  std::vector<Row<TabRowView>> pinnedRows_;
  std::vector<Row<SidebarRowView>> rows_;
  DropPlaceholderView* placeholder_ = nullptr;
  Gtk::Widget* emptyState_ = nullptr;
  SidebarRowView* newTabRow_ = nullptr;
  std::optional<ListDragging> dragging_;
  std::vector<std::pair<ViewKey, kit::Rect>> placed_;

  // Where each view stands now (mid-slide included), and the slides under way.
  struct Slide {
    kit::Rect from;
    kit::Rect to;
    gint64 start = 0;
  };
  std::unordered_map<ViewKey, kit::Rect> shown_;
  std::unordered_map<ViewKey, Slide> slides_;
  bool slidesNext_ = false;
  guint tick_ = 0;
};

}  // namespace velmora::sidebar
