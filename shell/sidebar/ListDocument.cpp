/*
 * Holds the sidebar list's child widgets and puts them where a separate geometry function says.
 * The setters store views and drag state for the next layout pass. Measuring and allocating both
 * build a fresh layout input from that state, so the requested height and the frames follow the
 * same rules. Allocation then turns each key back into its widget, places it and remembers where
 * it stands, so that a later change can slide from there. Pinned rows go to the pinned section
 * instead, which places them itself.
 */
#include "shell/sidebar/ListDocument.hpp"

#include <algorithm>
#include <cmath>

#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/QuietParts.hpp"

namespace velmora::sidebar {
namespace {

// How long rows take to make room for a dragged row or close the gap it left.
constexpr double kSlideMicroseconds = 150'000;

}  // namespace

// The name given to ObjectBase registers a GType of its own for this widget. The pinned section is
// a child from the start but stays hidden until an allocation finds that the layout has a section.
ListDocument::ListDocument() : Glib::ObjectBase("VelmoraListDocument") {
  kit::quietContainer(*this);
  pinnedSection_.set_visible(false);
  pinnedSection_.set_parent(*this);
  set_overflow(Gtk::Overflow::VISIBLE);
}

ListDocument::~ListDocument() {
  // GTK wants a widget's children unparented before it is finalized. The next sibling is read
  // first because unparenting cuts that link.
  for (Gtk::Widget* child = get_first_child(); child != nullptr;) {
    Gtk::Widget* next = child->get_next_sibling();
    child->unparent();
    child = next;
  }
}

void ListDocument::installHeader(Gtk::Widget& header) {
  header_ = &header;
  header.set_parent(*this);
  orderChildren();
  queue_resize();
}

// Stores the rows without parenting or ordering them; size_allocate_vfunc hands those the layout
// keeps to the pinned section.
void ListDocument::setPinnedRows(std::vector<Row<TabRowView>> rows) {
  if (rows == pinnedRows_) return;
  pinnedRows_ = std::move(rows);
  queue_resize();
}

void ListDocument::setRows(std::vector<Row<SidebarRowView>> rows) {
  // The list is shown again whenever a row's content changes (a tab's figure, every second); the
  // same rows in the same places need no new layout.
  const auto placed = [this](const Row<SidebarRowView>& row) { return row.view->get_parent() == this; };
  if (rows == rows_ && std::all_of(rows_.begin(), rows_.end(), placed)) return;
  rows_ = std::move(rows);
  // A view still held by another container has to leave it first, since set_parent needs a widget
  // without a parent. Views missing from the new list stay children here; removeRow is what takes
  // them out.
  for (const auto& row : rows_) {
    if (row.view->get_parent() != this) {
      if (row.view->get_parent() != nullptr) row.view->unparent();
      row.view->set_parent(*this);
    }
  }
  orderChildren();
  queue_resize();
}

void ListDocument::setPlaceholder(DropPlaceholderView& placeholder) {
  if (placeholder_ != nullptr) placeholder_->unparent();
  placeholder_ = &placeholder;
  // Stays unmapped until a drop slot gives it a frame; size_allocate_vfunc switches this flag.
  placeholder.set_child_visible(false);
  // Behind every other child.
  gtk_widget_insert_after(GTK_WIDGET(placeholder.gobj()), GTK_WIDGET(gobj()), nullptr);
}

void ListDocument::setEmptyState(Gtk::Widget& emptyState) {
  emptyState_ = &emptyState;
  emptyState.set_parent(*this);
  orderChildren();
}

void ListDocument::setNewTabRow(SidebarRowView& row) {
  newTabRow_ = &row;
  row.set_parent(*this);
  orderChildren();
}

void ListDocument::setDragging(std::optional<ListDragging> dragging, Motion motion) {
  if (dragging == dragging_) return;
  dragging_ = std::move(dragging);
  // The wish to slide lasts until the next allocation clears it, so an immediate change that
  // follows an animated one before that pass slides as well.
  slidesNext_ = slidesNext_ || motion == Motion::animated;
  queue_resize();
}

void ListDocument::removeRow(Gtk::Widget& row) {
  // Both lists have to forget the pointer, because each layout pass turns the stored views back
  // into widgets.
  std::erase_if(rows_, [&](const auto& r) { return r.view == &row; });
  std::erase_if(pinnedRows_, [&](const auto& r) { return r.view == &row; });
  if (auto* tabRow = dynamic_cast<TabRowView*>(&row)) pinnedSection_.removeRow(*tabRow);
  if (row.get_parent() == this) row.unparent();
  queue_resize();
}

// Pinned section, header, rows, empty state, New tab: the reading order. The placeholder stays first.
void ListDocument::orderChildren() {
  GtkWidget* self = GTK_WIDGET(gobj());
  GtkWidget* previous = placeholder_ != nullptr ? GTK_WIDGET(placeholder_->gobj()) : nullptr;
  // Moves a child directly behind the last one placed. A widget that is null or has another parent
  // is skipped without advancing `previous`, so the next one closes up.
  const auto follow = [&](Gtk::Widget* widget) {
    if (widget == nullptr || widget->get_parent() != this) return;
    gtk_widget_insert_after(GTK_WIDGET(widget->gobj()), self, previous);
    previous = GTK_WIDGET(widget->gobj());
  };
  follow(&pinnedSection_);
  follow(header_);
  for (const auto& row : rows_) follow(row.view);
  follow(emptyState_);
  follow(newTabRow_);
}

ListLayoutInput ListDocument::input(double width) const {
  ListLayoutInput in;
  in.width = width;
  in.pinnedSection = keyOf(pinnedSection_);
  in.pinnedRows.reserve(pinnedRows_.size());
  for (const auto& row : pinnedRows_) in.pinnedRows.push_back({keyOf(*row.view), row.row, false});
  in.hasHeader = header_ != nullptr;
  in.rows.reserve(rows_.size());
  for (const auto& row : rows_) in.rows.push_back({keyOf(*row.view), row.row, row.indented});
  in.placeholder = placeholder_ != nullptr ? keyOf(*placeholder_) : nullptr;
  in.emptyState = emptyState_ != nullptr ? keyOf(*emptyState_) : nullptr;
  // The note's height depends on its width, so it is measured at the width it will get: the
  // document less 8 on each side, such as 224 in a document of 240.
  if (emptyState_ != nullptr) {
    int minimum = 0, natural = 0, b1 = 0, b2 = 0;
    emptyState_->measure(Gtk::Orientation::VERTICAL, std::max(0, static_cast<int>(width - 16)), minimum, natural, b1,
                         b2);
    in.emptyStateHeight = natural;
  }
  in.newTabRow = newTabRow_ != nullptr ? keyOf(*newTabRow_) : nullptr;
  in.dragging = dragging_;
  return in;
}

ListLayout ListDocument::computeLayout(double width) const { return computeListLayout(input(width)); }

// Gives the target rectangle, computed anew on each call. During a slide the widget itself still
// stands elsewhere, at the place kept in `shown_`.
std::optional<kit::Rect> ListDocument::layoutFrame(const Gtk::Widget& view) const {
  return currentLayout().frameOf(keyOf(view));
}

std::vector<SidebarRowView*> ListDocument::allRows() const {
  std::vector<SidebarRowView*> all;
  all.reserve(pinnedRows_.size() + rows_.size() + 1);
  for (const auto& row : pinnedRows_) all.push_back(row.view);
  for (const auto& row : rows_) all.push_back(row.view);
  if (newTabRow_ != nullptr) all.push_back(newTabRow_);
  return all;
}

Gtk::SizeRequestMode ListDocument::get_request_mode_vfunc() const { return Gtk::SizeRequestMode::HEIGHT_FOR_WIDTH; }

void ListDocument::measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                                 int& minimumBaseline, int& naturalBaseline) const {
  minimumBaseline = naturalBaseline = -1;
  if (orientation == Gtk::Orientation::HORIZONTAL) {
    minimum = natural = 0;
    return;
  }
  // Without a width to measure for, the current one stands in.
  const double width = forSize >= 0 ? forSize : get_width();
  minimum = natural = static_cast<int>(std::ceil(computeLayout(width).bottom + kDocumentFoot));
}

void ListDocument::size_allocate_vfunc(int width, int, int) {
  // Computed from the width alone, as in measure_vfunc; the allocated height plays no part.
  const ListLayout layout = computeLayout(width);
  if (header_ != nullptr) {
    // The header has no entry in `layout.frames`, so it is placed here and jumps to a new position
    // instead of sliding.
    const double headerHeight = kit::naturalSize(*header_).height;
    kit::place(*header_, {12, layout.headerY, std::max(0.0, width - 24.0), headerHeight});
  }
  std::vector<TabRowView*> sectionRows;
  sectionRows.reserve(layout.sectionRows.size());
  for (ViewKey key : layout.sectionRows) {
    sectionRows.push_back(dynamic_cast<TabRowView*>(&viewOf(key)));
  }
  pinnedSection_.setRows(std::move(sectionRows), layout.sectionGap);
  // Has to come before the loop over the frames, which passes over invisible views and would leave
  // a newly shown section unplaced.
  if (pinnedSection_.get_visible() != layout.sectionShows) pinnedSection_.set_visible(layout.sectionShows);
  if (emptyState_ != nullptr && emptyState_->get_child_visible() != layout.showsEmptyState) {
    emptyState_->set_child_visible(layout.showsEmptyState);
  }
  if (placeholder_ != nullptr) {
    const bool shows = layout.frameOf(keyOf(*placeholder_)).has_value();
    if (placeholder_->get_child_visible() != shows) placeholder_->set_child_visible(shows);
  }
  bool moved = false;
  const gint64 now = g_get_monotonic_time();
  std::unordered_map<ViewKey, kit::Rect> shown;
  std::unordered_map<ViewKey, Slide> slides;
  // Both maps are rebuilt from the views placed in this pass, so one that is hidden or left out
  // loses its entry and later appears at its place without a slide.
  for (const auto& [key, rect] : layout.frames) {
    Gtk::Widget* view = &viewOf(key);
    if (!view->get_visible()) continue;
    const auto was = shown_.find(key);
    auto slide = slides_.find(key);
    // A slide whose target is unchanged keeps its start time and runs on. If the target changed, a
    // new slide starts from where the view stands now, but only when motion was asked for;
    // otherwise the view jumps.
    if (slide != slides_.end() && slide->second.to == rect) {
      slides.emplace(key, slide->second);
    } else if (slidesNext_ && was != shown_.end() && was->second != rect) {
      slides.emplace(key, Slide{was->second, rect, now});
    }
    kit::Rect at = rect;
    if (const auto going = slides.find(key); going != slides.end()) {
      // Cubic ease-out. After 75 ms t is 0.5 and eased is 1 - 0.125 = 0.875, so a row going from y
      // 100 to 132 stands at 128. Only the position is eased; the size is the final one at once.
      const double t = std::min(1.0, static_cast<double>(now - going->second.start) / kSlideMicroseconds);
      const double eased = 1 - (1 - t) * (1 - t) * (1 - t);
      const kit::Rect& from = going->second.from;
      at = {from.x + (rect.x - from.x) * eased, from.y + (rect.y - from.y) * eased, rect.width, rect.height};
      // Erased last, since `from` refers into this entry. At t = 1 `at` already equals the target.
      if (t >= 1) slides.erase(going);
    }
    kit::place(*view, at);
    shown.emplace(key, at);
  }
  shown_ = std::move(shown);
  slides_ = std::move(slides);
  slidesNext_ = false;
  if (!slides_.empty() && tick_ == 0) {
    // One callback serves all slides, and `tick_` keeps a second from being added. It asks for a
    // new allocation each frame and removes itself once a pass has left no slide running.
    tick_ = add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>&) {
      queue_allocate();
      if (!slides_.empty()) return true;
      tick_ = 0;
      return false;
    });
  }
  // Rows the layout leaves out (being dragged) stay mapped above the document's top, out of sight.
  if (dragging_) {
    for (ViewKey key : dragging_->leftOut) {
      Gtk::Widget* view = &viewOf(key);
      if (view->get_parent() == this && view->get_visible())
        kit::place(*view, {0, -1000, static_cast<double>(width), 30});
    }
  }
  // Compares target frames, not eased positions, so the frames of a running slide do not report a
  // move again. The callback comes last, when the stored positions are already up to date.
  if (layout.frames != placed_) {
    moved = !placed_.empty() || !layout.frames.empty();
    placed_ = layout.frames;
  }
  if (moved) onRowsMoved();
}

}  // namespace velmora::sidebar
