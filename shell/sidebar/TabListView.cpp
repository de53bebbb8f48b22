/*
 * Shows the tabs as a scrolled column of tab and folder rows and runs the dragging of a row until
 * it lands. show() matches rows to records by id, so a row widget survives redraws, and hands the
 * rows to document_ for layout. A drag passes through startDrag, dragMoved and dragReleased: drag_
 * holds its state, its TabDrag picks the place, and a lifted copy follows the pointer. Once
 * tracking stops, endDrag flies the copy to its place or back home. A landed drop then waits for
 * the next show() before finishDrag brings the rows back.
 */
#include "shell/sidebar/TabListView.hpp"

#include <gtkmm/adjustment.h>
#include <gtkmm/settings.h>
#include <gtkmm/window.h>

#include <algorithm>
#include <unordered_set>

#include "shell/kit/AccessibleHiding.hpp"
#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/QuietParts.hpp"
#include "shell/sidebar/AutoScroll.hpp"

namespace velmora::sidebar {
namespace {

const kit::TypeStyle nestHeadingStyle{kit::TypeStyle::Family::system, 13, 18, 500, 0};
const kit::TypeStyle hintStyle{kit::TypeStyle::Family::system, 13, 18, 400, 0};
// How long the lifted row takes to land on its place or fly back.
constexpr double kDropMotionMicroseconds = 150'000;

// Moves the value out and erases its entry, so whatever remains in the map after a pass was not
// asked for; show() finds the rows to retire that way. An unknown id gives an empty value.
template <class Map>
auto takeOr(Map& map, std::uint64_t id) {
  auto found = map.find(id);
  if (found == map.end()) return typename Map::mapped_type();
  auto value = std::move(found->second);
  map.erase(found);
  return value;
}

}  // namespace

TabListView::TabListView(kit::Shape shape, std::string newTabKeys)
    : Glib::ObjectBase("VelmoraTabListView"),
      shape_(shape),
      newTabKeys_(std::move(newTabKeys)),
      newTabRow_(shape, newTabKeys_),
      placeholder_(shape) {
  scroller_.set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::AUTOMATIC);
  scroller_.set_overlay_scrolling(true);
  scroller_.set_has_frame(false);
  scroller_.set_child(document_);
  // The scroller is parented by hand, so the destructor has to unparent it.
  scroller_.set_parent(*this);
  kit::quietContainer(*this);
  kit::quietScrollbars(scroller_);

  newTabRow_.onPress = [this] { onNewTab(); };

  kit::styleLabel(emptyHeading_, nestHeadingStyle, 500, kit::ColorToken::ink);
  emptyHeading_.set_ellipsize(Pango::EllipsizeMode::END);
  emptyHeading_.set_xalign(0);
  emptyHint_.set_text("Press " + newTabKeys_ + " to open one.");
  kit::styleLabel(emptyHint_, hintStyle, 400, kit::ColorToken::inkMuted);
  emptyHint_.set_xalign(0);
  emptyHint_.set_wrap(true);
  emptyState_.append(emptyHeading_);
  emptyState_.append(emptyHint_);
  emptyState_.set_margin_top(6);
  emptyState_.set_margin_start(8);
  emptyState_.set_margin_bottom(8);
  emptyState_.set_margin_end(8);
  emptyState_.set_name("sidebar.noTabs");

  document_.setNewTabRow(newTabRow_);
  document_.setEmptyState(emptyState_);
  document_.setPlaceholder(placeholder_);
  document_.onRowsMoved = [this] { queueHoverRefresh(); };
  scroller_.get_vadjustment()->signal_value_changed().connect([this] {
    refreshHover();
    // However the list scrolls under a still pointer during a drag (the wheel, auto-scroll), the
    // placeholder follows the place now under the pointer, so a release drops where it shows.
    if (drag_ && drag_->isTracking) updateTarget(drag_->pointer);
  });
  // No row stays hovered while the window is in the background; one under a still pointer is hovered
  // again when the window comes back.
  signal_realize().connect([this] {
    // The list may be realized again under another window, so the connection to the earlier one
    // goes first.
    activeWatch_.disconnect();
    if (auto* window = dynamic_cast<Gtk::Window*>(get_root())) {
      activeWatch_ = window->property_is_active().signal_changed().connect([this] { refreshHover(); });
    }
  });
  signal_unrealize().connect([this] { activeWatch_.disconnect(); });
  // A list that leaves its window ends its drag there, while the window still exists.
  signal_unrealize().connect([this] {
    if (!drag_) return;
    // A drop whose flight has not landed ends here too, without reaching onDrop.
    if (drag_->isTracking) drag_->session.cancel();
    finishDrag();
  });
}

// The scroll timer holds a raw pointer to the list, and the key controller sits on the window with
// a handler that captures the list. Both would outlive it if they were not removed here.
TabListView::~TabListView() {
  activeWatch_.disconnect();
  if (drag_) {
    if (drag_->scrollTimer != 0) g_source_remove(drag_->scrollTimer);
    if (drag_->keys && drag_->keysOn != nullptr) drag_->keysOn->remove_controller(drag_->keys);
    if (drag_->lifted) drag_->lifted->unparent();
  }
  for (auto& [id, row] : rows_) document_.removeRow(*row);
  for (auto& [id, row] : folderRows_) document_.removeRow(*row);
  scroller_.unparent();
}

TabRowView* TabListView::tabRow(std::uint64_t id) const {
  const auto found = rows_.find(id);
  return found == rows_.end() ? nullptr : found->second.get();
}

FolderRowView* TabListView::folderRow(std::uint64_t id) const {
  const auto found = folderRows_.find(id);
  return found == folderRows_.end() ? nullptr : found->second.get();
}

// Every row hands its drag to the list: the start with the item it stands for, then its moves.
void TabListView::wireDrag(SidebarRowView& row, const RowItem& item) {
  // The handler is stored in the row it refers to, and it copies the item, so neither depends on
  // the record list given to show().
  row.onDragStart = [this, item, &row](Point start) { startDrag(item, row, start); };
  row.onDragMove = [this](Point p) { dragMoved(p); };
  row.onDragRelease = [this](Point p) { dragReleased(p); };
}

std::unique_ptr<TabRowView> TabListView::makeTabRow(std::uint64_t id) {
  auto row = std::make_unique<TabRowView>(shape_);
  // The handlers keep only the id, so they stay valid when show() fills the row with newer data.
  row->onPress = [this, id] { onSelect(id); };
  row->onClose = [this, id] { onClose(id); };
  row->makeMenu = [this, id] { return makeMenu(id); };
  wireDrag(*row, {RowItem::Kind::tab, id});
  return row;
}

std::unique_ptr<FolderRowView> TabListView::makeFolderRow(std::uint64_t id) {
  auto row = std::make_unique<FolderRowView>(shape_);
  row->onPress = [this, id] { onToggleFolder(id); };
  row->makeMenu = [this, id] { return makeFolderMenu(id); };
  wireDrag(*row, {RowItem::Kind::folder, id});
  return row;
}

// Goes through the records in order, reuses the row of a known id, makes rows for new ids and
// retires those left in the old maps. The maps own the rows while document_ gets raw pointers, so
// an id may occur only once among the tabs and once among the folders: a second one would replace,
// and destroy, a view already listed.
void TabListView::show(const std::vector<ListRowInput>& rows, std::optional<std::uint64_t> activeID,
                       const std::string& emptyHeading) {
  if (emptyHeading_.get_text().raw() != emptyHeading) {
    emptyHeading_.set_text(emptyHeading);
    document_.queue_resize();
  }
  std::unordered_map<std::uint64_t, std::unique_ptr<TabRowView>> newRows;
  std::unordered_map<std::uint64_t, std::unique_ptr<FolderRowView>> newFolders;
  shownTabs_.clear();
  shownFolders_.clear();
  std::vector<ListDocument::Row<TabRowView>> pinnedViews;
  std::vector<ListDocument::Row<SidebarRowView>> listRows;
  listRows.reserve(rows.size());
  for (const ListRowInput& row : rows) {
    if (row.kind == ListRowInput::Kind::folder) {
      std::unique_ptr<FolderRowView> view = takeOr(folderRows_, row.id);
      if (!view) view = makeFolderRow(row.id);
      view->show(row.folder);
      shownFolders_[row.id] = row.folder;
      listRows.push_back({view.get(), dragRowOf({RowItem::Kind::folder, row.id}, false), false});
      newFolders[row.id] = std::move(view);
      continue;
    }
    std::unique_ptr<TabRowView> view = takeOr(rows_, row.id);
    if (!view) view = makeTabRow(row.id);
    view->show(row.tab, activeID && *activeID == row.id);
    shownTabs_[row.id] = row.tab;
    // Pinned and unpinned tabs share one map, so a tab keeps its widget when it changes between
    // the two lists.
    const bool pinned = row.kind == ListRowInput::Kind::pinned;
    if (pinned) {
      pinnedViews.push_back({view.get(), dragRowOf({RowItem::Kind::tab, row.id}, true), false});
    } else {
      listRows.push_back({view.get(), dragRowOf({RowItem::Kind::tab, row.id}, false), row.indented});
    }
    newRows[row.id] = std::move(view);
  }
  // Rows whose id left the list leave the view; one being dragged stays alive until the drag ends.
  const auto retire = [this](std::unique_ptr<SidebarRowView> row) {
    document_.removeRow(*row);
    // The drag refers to its rows by raw pointer, so it takes over ownership of a row that leaves
    // the list. The row also goes from leftOut, but drag_->source may still point to it until
    // finishDrag.
    if (drag_ && (drag_->source == row.get() ||
                  std::find(drag_->leftOut.begin(), drag_->leftOut.end(), row.get()) != drag_->leftOut.end())) {
      std::erase(drag_->leftOut, row.get());
      drag_->retired.push_back(std::move(row));
    }
  };
  for (auto& [id, row] : rows_) retire(std::move(row));
  for (auto& [id, row] : folderRows_) retire(std::move(row));
  rows_ = std::move(newRows);
  folderRows_ = std::move(newFolders);
  const std::vector<RowKey> keys = rowKeys(rows);
  lastKeys_ = keys;
  document_.setRows(std::move(listRows));
  document_.setPinnedRows(std::move(pinnedViews));

  // A list shown after the drop landed is what dropLanded waits for, so the drag ends with the
  // rows already in their new order. While the pointer still drags, targets are worked out again
  // only if the row keys changed. A copy in flight is left alone.
  if (drag_) {
    if (drag_->awaitsRedraw) {
      finishDrag();
    } else if (drag_->isTracking) {
      const bool sourceRetired = std::any_of(drag_->retired.begin(), drag_->retired.end(),
                                             [&](const auto& row) { return row.get() == drag_->source; });
      if (sourceRetired) {
        cancelTracking();
      } else if (keys != drag_->rowKeys) {
        drag_->rowKeys = keys;
        refreshDrag();
      }
    }
  }

  // Scrolls only when the active id changes, so a plain redraw does not pull back a list that the
  // user scrolled away. Forgetting the id when no tab is active lets the same tab scroll into view
  // again later.
  if (!activeID) {
    shownActiveID_.reset();
  } else if (shownActiveID_ != activeID) {
    shownActiveID_ = activeID;
    if (TabRowView* row = tabRow(*activeID)) scrollIntoView(*row);
  }
}

void TabListView::scrollIntoView(const Gtk::Widget& row) {
  // The layout is computed afresh, because show() may have changed the rows since the last
  // allocation. Before the document has a width, the list's own width stands in.
  const auto frame = document_.computeLayout(document_.get_width() > 0 ? document_.get_width() : get_width())
                         .frameOf(ListDocument::keyOf(row));
  if (!frame) return;
  auto adjustment = scroller_.get_vadjustment();
  const double top = adjustment->get_value();
  const double page = adjustment->get_page_size();
  if (page <= 0) return;
  double value = top;
  // Scrolls by the least that is needed. With top 100 and page 200, a row at 290 of height 30 ends
  // at 320, so the value becomes 120; a row at 80 gives 80. A row fully in view changes nothing.
  if (frame->y < top) {
    value = frame->y;
  } else if (frame->y + frame->height > top + page) {
    value = frame->y + frame->height - page;
  }
  if (value != top) adjustment->set_value(value);
}

// Answers false without using onNamed when the folder has no row. The scroll comes first so that
// the row is in view when the rename begins.
bool TabListView::renameFolder(std::uint64_t folder, FolderRowView::OnNamed onNamed) {
  FolderRowView* row = folderRow(folder);
  if (row == nullptr) return false;
  scrollIntoView(*row);
  row->beginRename(std::move(onNamed));
  return true;
}

void TabListView::follow(kit::Shape shape) {
  shape_ = shape;
  // Rows inside the window get the shape from the tree walk; these are the ones outside it now.
  for (auto& [id, row] : rows_) {
    if (row->get_parent() == nullptr) kit::applyShape(*row, shape);
  }
  for (auto& [id, row] : folderRows_) {
    if (row->get_parent() == nullptr) kit::applyShape(*row, shape);
  }
}

// Collects the rows that leave the column with the dragged item. For a folder F followed by
// indented a and b and then an unindented c, that is F, a and b; for a tab it is the tab alone. An
// unknown id gives an empty list.
std::vector<SidebarRowView*> TabListView::leftOutRows(const RowItem& item) const {
  std::vector<SidebarRowView*> out;
  if (item.kind == RowItem::Kind::tab) {
    if (TabRowView* row = tabRow(item.id)) out.push_back(row);
    return out;
  }
  FolderRowView* folder = folderRow(item.id);
  if (folder == nullptr) return out;
  out.push_back(folder);
  // The folder's tabs that the list shows follow it directly, indented.
  const auto& rows = document_.rows();
  auto at = std::find_if(rows.begin(), rows.end(), [&](const auto& row) { return row.view == folder; });
  if (at == rows.end()) return out;
  for (++at; at != rows.end() && at->indented; ++at) out.push_back(at->view);
  return out;
}

// Turns window coordinates into the list's own. The result is empty when the list has no root or
// GTK finds no transform between the two widgets.
std::optional<Point> TabListView::toLocal(Point windowPoint) const {
  const auto* window = dynamic_cast<const Gtk::Widget*>(get_root());
  if (window == nullptr) return std::nullopt;
  graphene_point_t in, out;
  graphene_point_init(&in, static_cast<float>(windowPoint.x), static_cast<float>(windowPoint.y));
  if (!gtk_widget_compute_point(const_cast<GtkWidget*>(window->gobj()), const_cast<GtkWidget*>(gobj()), &in, &out)) {
    return std::nullopt;
  }
  return Point{out.x, out.y};
}

std::optional<Point> TabListView::toDocument(Point windowPoint) const {
  const auto* window = dynamic_cast<const Gtk::Widget*>(get_root());
  if (window == nullptr) return std::nullopt;
  graphene_point_t in, out;
  graphene_point_init(&in, static_cast<float>(windowPoint.x), static_cast<float>(windowPoint.y));
  // Through the scroller, which stays put, and the scrolled offsets: the document's own place in
  // the window follows a scroll only at the next layout, and a drag must see the scroll at once.
  auto& scroller = const_cast<Gtk::ScrolledWindow&>(scroller_);
  if (!gtk_widget_compute_point(const_cast<GtkWidget*>(window->gobj()), GTK_WIDGET(scroller.gobj()), &in, &out)) {
    return std::nullopt;
  }
  // A pointer 40 below the scroller's top, with the list scrolled by 300, lies at 340 in the
  // document.
  return Point{out.x + scroller.get_hadjustment()->get_value(), out.y + scroller.get_vadjustment()->get_value()};
}

// Each reason to refuse the drag is checked before drag_, the widget tree or a row changes, so an
// early return leaves the list as it was.
void TabListView::startDrag(const RowItem& item, SidebarRowView& source, Point start) {
  if (drag_ || get_root() == nullptr) return;
  // The source must still be the row kept under this id, and it must still sit in a parent, or
  // there would be no frame to lift it from.
  const bool known = item.kind == RowItem::Kind::tab ? tabRow(item.id) == &source : folderRow(item.id) == &source;
  if (!known || source.get_parent() == nullptr) return;
  std::unique_ptr<SidebarRowView> copy;
  if (item.kind == RowItem::Kind::tab) {
    const auto shown = shownTabs_.find(item.id);
    if (shown == shownTabs_.end()) return;
    auto row = std::make_unique<TabRowView>(shape_);
    row->show(shown->second, false);
    copy = std::move(row);
  } else {
    const auto shown = shownFolders_.find(item.id);
    if (shown == shownFolders_.end()) return;
    auto row = std::make_unique<FolderRowView>(shape_);
    row->show(shown->second);
    copy = std::move(row);
  }
  auto [targets, place] = placesFor(item);
  if (!place) return;
  const auto sourceFrame = kit::boundsIn(source, *this);
  const auto local = toLocal(start);
  if (!sourceFrame || !local) return;

  auto drag = std::make_unique<Drag>(Drag{item, TabDrag(place, std::move(targets))});
  copy->lift();
  // The copy is a picture of the row, not a second row: assistive technologies do not see it.
  kit::hideFromAccessibility(*copy);
  copy->set_can_target(false);
  copy->set_can_focus(false);
  // Parented after the scroller, the copy is the later child and so is drawn on top of the list.
  copy->set_parent(*this);
  // The column's x and width, the source row's y and height.
  const double column = std::max(0.0, static_cast<double>(document_.get_width()) - 2 * kColumnInset);
  graphene_point_t docOrigin, listOrigin;
  graphene_point_init(&docOrigin, static_cast<float>(kColumnInset), 0);
  if (!gtk_widget_compute_point(GTK_WIDGET(document_.gobj()), GTK_WIDGET(gobj()), &docOrigin, &listOrigin)) {
    listOrigin.x = static_cast<float>(kColumnInset);
  }
  drag->liftedFrame = {listOrigin.x, sourceFrame->y, column, sourceFrame->height};
  // The copy keeps this distance to the pointer, so it does not jump when lifted: grabbed 12 right
  // of and 5 below its corner, it stays there until moveLifted stops it at an edge.
  drag->grab = {local->x - drag->liftedFrame.x, local->y - drag->liftedFrame.y};
  drag->source = &source;
  drag->leftOut = leftOutRows(item);
  drag->lifted = std::move(copy);
  drag->rowKeys = lastKeys_;
  drag->pointer = start;
  drag_ = std::move(drag);

  // refreshHover does nothing while drag_ is set, so hovering is cleared here, or a row would stay
  // lit for the whole drag.
  for (SidebarRowView* row : document_.allRows()) row->setHovered(false);
  for (SidebarRowView* row : drag_->leftOut) row->setLeftOut(true);

  // Escape cancels, wherever the keyboard focus is in the window.
  if (auto* window = dynamic_cast<Gtk::Widget*>(get_root())) {
    drag_->keys = Gtk::EventControllerKey::create();
    // The capture phase brings the key to the window before the focused widget, which might
    // otherwise use up Escape itself.
    drag_->keys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
    drag_->keys->signal_key_pressed().connect(
        [this](guint keyval, guint, Gdk::ModifierType) {
          if (keyval != GDK_KEY_Escape || !drag_ || !drag_->isTracking) return false;
          drag_->session.cancel();
          stopTracking();
          endDrag();
          return true;
        },
        false);
    window->add_controller(drag_->keys);
    drag_->keysOn = window;
  }
  // The order matters: updateTarget reads the document's current layout, so the drag has to be
  // part of that layout first.
  applyDragLayout();
  moveLifted(start);
  updateTarget(start);
}

void TabListView::dragMoved(Point windowPoint) {
  if (!drag_ || !drag_->isTracking) return;
  // Stored because scrolling and the auto-scroll timer look for the target again without a pointer
  // event of their own.
  drag_->pointer = windowPoint;
  moveLifted(windowPoint);
  updateTarget(windowPoint);
  updateAutoScroll(windowPoint);
}

void TabListView::dragReleased(Point windowPoint) {
  if (!drag_ || !drag_->isTracking) return;
  // A release outside the visible part of the list, or without a window, stays false and so ends
  // the drag as a cancel.
  bool inside = false;
  if (const auto* window = dynamic_cast<const Gtk::Widget*>(get_root())) {
    if (const auto frame = kit::boundsIn(scroller_, *window)) inside = sidebar::contains(*frame, windowPoint);
  }
  drag_->session.end(inside);
  stopTracking();
  endDrag();
}

// Cuts the drag off from the pointer, the timer and the keyboard but keeps drag_, which the flight
// still needs. Since updateTarget tests isTracking, the chosen place is fixed from here on.
void TabListView::stopTracking() {
  if (!drag_) return;
  drag_->isTracking = false;
  if (drag_->scrollTimer != 0) {
    g_source_remove(drag_->scrollTimer);
    // Set to zero so that finishDrag and the destructor do not remove the same source a second
    // time.
    drag_->scrollTimer = 0;
  }
  if (drag_->keys && drag_->keysOn != nullptr) drag_->keysOn->remove_controller(drag_->keys);
  drag_->keys.reset();
  drag_->keysOn = nullptr;
}

void TabListView::cancelTracking() {
  if (!drag_ || !drag_->isTracking || get_root() == nullptr) return;
  Drag* current = drag_.get();
  // Ends the drag from the main loop, never from inside the update that asked for it.
  Glib::signal_idle().connect_once(
      [this, current, alive = lifetime_.token()] {
        if (alive.expired() || drag_.get() != current || !drag_->isTracking) return;
        drag_->session.cancel();
        stopTracking();
        endDrag();
      },
      Glib::PRIORITY_HIGH);
}

void TabListView::moveLifted(Point windowPoint) {
  if (!drag_) return;
  const auto local = toLocal(windowPoint);
  if (!local) return;
  kit::Rect& frame = drag_->liftedFrame;
  const double width = get_width();
  const double height = get_height();
  // Keeps the copy inside the list: in a list 240 wide, a copy 224 wide can have an x from 0 to
  // 16.
  frame.x = std::min(width - frame.width, std::max(0.0, local->x - drag_->grab.x));
  frame.y = std::min(height - frame.height, std::max(0.0, local->y - drag_->grab.y));
  // Nothing moves until size_allocate_vfunc reads liftedFrame, so each change of the frame has to
  // queue an allocation.
  queue_allocate();
}

void TabListView::updateTarget(Point windowPoint) {
  if (!drag_ || !drag_->isTracking) return;
  const auto point = toDocument(windowPoint);
  if (!point) return;
  const ListLayout layout = document_.currentLayout();
  // Only the height of the pointer counts. The layout is applied again only when the placeholder
  // or the pinned heading changes, so small moves do not start a new motion.
  if (drag_->session.update(layout.column, point->y)) applyDragLayout(motion());
}

void TabListView::updateAutoScroll(Point windowPoint) {
  if (!drag_) return;
  const auto point = toDocument(windowPoint);
  if (!point) return;
  auto adjustment = scroller_.get_vadjustment();
  const double top = adjustment->get_value();
  const double speed = autoScrollSpeed(top, top + adjustment->get_page_size(), point->y);
  const bool scrolls = speed != 0;
  // A timer already in the wanted state is left alone; otherwise each pointer move would start its
  // period over.
  if (scrolls == (drag_->scrollTimer != 0)) return;
  if (!scrolls) {
    g_source_remove(drag_->scrollTimer);
    drag_->scrollTimer = 0;
    return;
  }
  drag_->scrollTimer = g_timeout_add(
      kAutoScrollPeriodMs,
      [](gpointer data) -> gboolean {
        auto* list = static_cast<TabListView*>(data);
        if (!list->drag_) return G_SOURCE_REMOVE;
        const Point pointer = list->drag_->pointer;
        const auto at = list->toDocument(pointer);
        auto adjustment = list->scroller_.get_vadjustment();
        const double top = adjustment->get_value();
        // The speed is worked out on each tick from the stored pointer, so the list goes on
        // scrolling under a pointer held still near an edge.
        if (at) list->scrollList(autoScrollSpeed(top, top + adjustment->get_page_size(), at->y));
        list->updateTarget(pointer);
        return G_SOURCE_CONTINUE;
      },
      this);
}

void TabListView::scrollList(double delta) {
  if (delta == 0) return;
  auto adjustment = scroller_.get_vadjustment();
  const double top = scrolledTop(adjustment->get_upper(), adjustment->get_page_size(), adjustment->get_value(), delta);
  // Setting the value runs the value-changed handler, which moves the drop target along with the
  // scroll.
  if (top != adjustment->get_value()) adjustment->set_value(top);
}

// An unmapped list is not drawn, so there is no motion to show and changes apply at once.
ListDocument::Motion TabListView::motion() const {
  if (!get_mapped()) return ListDocument::Motion::immediate;
  const auto display = const_cast<TabListView*>(this)->get_display();
  const bool animates = Gtk::Settings::get_for_display(display)->property_gtk_enable_animations().get_value();
  return animates ? ListDocument::Motion::animated : ListDocument::Motion::immediate;
}

void TabListView::applyDragLayout(ListDocument::Motion motion) {
  if (!drag_) return;
  ListDragging dragging;
  for (SidebarRowView* row : drag_->leftOut) dragging.leftOut.push_back(ListDocument::keyOf(*row));
  // show() takes a retired row out of leftOut, yet the source has to stay out of the layout until
  // the drag ends. It is added only when absent, so its key is not listed twice.
  if (std::find(drag_->leftOut.begin(), drag_->leftOut.end(), drag_->source) == drag_->leftOut.end()) {
    dragging.leftOut.push_back(ListDocument::keyOf(*drag_->source));
  }
  dragging.slot = drag_->session.slot();
  dragging.showsPinnedHeading = drag_->session.showsPinnedHeading();
  document_.setDragging(std::move(dragging), motion);
}

std::optional<kit::Rect> TabListView::inList(const kit::Rect& documentRect) const {
  graphene_point_t in, out;
  graphene_point_init(&in, static_cast<float>(documentRect.x), static_cast<float>(documentRect.y));
  if (!gtk_widget_compute_point(const_cast<GtkWidget*>(GTK_WIDGET(document_.gobj())),
                                const_cast<GtkWidget*>(GTK_WIDGET(gobj())), &in, &out)) {
    return std::nullopt;
  }
  // Only the corner is converted, since scrolling shifts the document but does not scale it.
  return kit::Rect{out.x, out.y, documentRect.width, documentRect.height};
}

// Picks the flight and what follows it: dropLanded after a drop, finishDrag after a cancel. When
// no frame can be found for the placeholder, a drop takes the cancel path and onDrop is not
// called.
void TabListView::endDrag() {
  if (!drag_) return;
  const auto& ending = drag_->session.ending();
  if (ending && ending->dropped) {
    // The lifted row comes to rest on the placeholder and stays there until the owner shows the list again.
    if (const auto frame = document_.layoutFrame(placeholder_)) {
      if (const auto target = inList(*frame)) {
        flyLifted(*target, [this] { dropLanded(); });
        return;
      }
    }
  }
  // A cancel: the rows that left with the dragged row come back, and the lifted row flies home.
  for (SidebarRowView* row : drag_->leftOut) {
    // The source stays out of sight while its copy flies back, or the row would show twice;
    // finishDrag brings it back.
    if (row != drag_->source) row->setLeftOut(false);
  }
  document_.setDragging(std::nullopt, motion());
  // A source without a frame in the layout, as after it left the list, gives the copy nowhere to
  // fly, so the drag finishes at once.
  if (const auto frame = document_.layoutFrame(*drag_->source)) {
    if (const auto target = inList(*frame)) {
      flyLifted(*target, [this] { finishDrag(); });
      return;
    }
  }
  finishDrag();
}

// The lifted row's last move, over 0.15 s with an ease-out curve; at once when the desktop turns
// animations off.
void TabListView::flyLifted(const kit::Rect& to, std::function<void()> done) {
  Drag* drag = drag_.get();
  if (motion() == ListDocument::Motion::immediate) {
    drag->liftedFrame = to;
    queue_allocate();
    done();
    return;
  }
  const kit::Rect from = drag->liftedFrame;
  const gint64 start = g_get_monotonic_time();
  add_tick_callback([this, drag, from, to, start, done = std::move(done)](const Glib::RefPtr<Gdk::FrameClock>&) {
    // Compared before it is followed, because the drag may have been freed in mid-flight, for
    // instance when the list left its window.
    if (drag_.get() != drag) return false;
    const double t = std::min(1.0, static_cast<double>(g_get_monotonic_time() - start) / kDropMotionMicroseconds);
    // Fast at first, then slowing: at t = 0.5 this gives 1 - 0.125 = 0.875, so a flight of 80 has
    // already covered 70.
    const double eased = 1 - (1 - t) * (1 - t) * (1 - t);
    drag->liftedFrame = {from.x + (to.x - from.x) * eased, from.y + (to.y - from.y) * eased,
                         from.width + (to.width - from.width) * eased, from.height + (to.height - from.height) * eased};
    queue_allocate();
    if (t < 1) return true;
    // This may free the drag through finishDrag, so nothing may read the drag afterwards.
    done();
    return false;
  });
}

void TabListView::dropLanded() {
  if (!drag_) return;
  // Set before onDrop, since the owner may call show() from inside it, and show() finishes a
  // landed drag only when this flag is set.
  drag_->awaitsRedraw = true;
  // The item and the place are copied out because such a call frees the drag while onDrop still
  // uses them. The place exists, as endDrag chooses this path only for an ending that has one.
  const RowItem item = drag_->item;
  const auto place = *drag_->session.ending()->dropped;
  onDrop(item, place);
}

void TabListView::finishDrag() {
  if (!drag_) return;
  // Taken out of drag_ first, so that handlers run by the calls below find no drag. Retired rows
  // are destroyed with it on return, after their last use here.
  std::unique_ptr<Drag> drag = std::move(drag_);
  if (drag->scrollTimer != 0) g_source_remove(drag->scrollTimer);
  if (drag->keys && drag->keysOn != nullptr) drag->keysOn->remove_controller(drag->keys);
  if (drag->lifted) drag->lifted->unparent();
  for (SidebarRowView* row : drag->leftOut) row->setLeftOut(false);
  // Done apart from the loop, because a retired source is no longer in leftOut.
  drag->source->setLeftOut(false);
  document_.setDragging(std::nullopt);
  document_.queue_resize();
  queue_allocate();
  queueHoverRefresh();
}

// Fits a running drag to a changed list. retarget sets the place back to the item's new start, and
// the closing updateTarget moves it to the row now under the pointer.
void TabListView::refreshDrag() {
  if (!drag_ || get_root() == nullptr) return;
  auto [targets, place] = placesFor(drag_->item);
  if (!place) {
    // An item without a place can no longer be dropped. The cancel waits for the main loop because
    // show() is still running.
    if (drag_->isTracking) cancelTracking();
    return;
  }
  drag_->session.retarget(place, std::move(targets));
  std::vector<SidebarRowView*> leftOut = leftOutRows(drag_->item);
  // Rows that no longer travel with the item come back, such as a tab that has left the dragged
  // folder.
  for (SidebarRowView* row : drag_->leftOut) {
    if (std::find(leftOut.begin(), leftOut.end(), row) == leftOut.end()) row->setLeftOut(false);
  }
  for (SidebarRowView* row : leftOut) row->setLeftOut(true);
  drag_->leftOut = std::move(leftOut);
  applyDragLayout();
  updateTarget(drag_->pointer);
}

// However many rows move before the main loop is idle, one refresh follows. The flag drops before
// the refresh, so a move that it causes can queue another.
void TabListView::queueHoverRefresh() {
  if (hoverRefreshQueued_) return;
  hoverRefreshQueued_ = true;
  Glib::signal_idle().connect_once([this, alive = lifetime_.token()] {
    if (alive.expired()) return;
    hoverRefreshQueued_ = false;
    refreshHover();
  });
}

// Asks GDK where the pointer is instead of waiting for an event, since rows can move under a
// pointer that stays still. Without an active, visible window no row is hovered.
void TabListView::refreshHover() {
  if (drag_) return;
  const std::vector<SidebarRowView*> rows = document_.allRows();
  auto* window = dynamic_cast<Gtk::Window*>(get_root());
  std::optional<Point> pointer;
  if (window != nullptr && window->is_active() && window->get_visible()) {
    GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(window->gobj()));
    GdkSeat* seat = surface != nullptr ? gdk_display_get_default_seat(gdk_surface_get_display(surface)) : nullptr;
    GdkDevice* device = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    double x = 0, y = 0;
    if (device != nullptr && gdk_surface_get_device_position(surface, device, &x, &y, nullptr)) {
      double dx = 0, dy = 0;
      gtk_native_get_surface_transform(GTK_NATIVE(window->gobj()), &dx, &dy);
      // The surface's origin can differ from the window widget's: with an offset of 20, a surface
      // x of 130 is 110 in the window.
      pointer = Point{x - dx, y - dy};
    }
  }
  // A row scrolled out of sight still has bounds, so the pointer must also lie within the scroller
  // before a row can count as hovered.
  bool inside = false;
  if (pointer && window != nullptr) {
    if (const auto frame = kit::boundsIn(scroller_, *window)) inside = sidebar::contains(*frame, *pointer);
  }
  for (SidebarRowView* row : rows) {
    bool hovered = false;
    if (inside && row->get_visible() && row->get_parent() != nullptr) {
      if (const auto frame = kit::boundsIn(*row, *window)) hovered = sidebar::contains(*frame, *pointer);
    }
    row->setHovered(hovered);
  }
}

// Asks for no space, so a long list does not push the window larger; the parent sets the size and
// the scroller fills it. A baseline of -1 means none.
void TabListView::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                int& naturalBaseline) const {
  minimum = natural = 0;
  minimumBaseline = naturalBaseline = -1;
}

void TabListView::size_allocate_vfunc(int width, int height, int) {
  kit::place(scroller_, {0, 0, static_cast<double>(width), static_cast<double>(height)});
  if (drag_ && drag_->lifted) kit::place(*drag_->lifted, drag_->liftedFrame);
}

}  // namespace velmora::sidebar
