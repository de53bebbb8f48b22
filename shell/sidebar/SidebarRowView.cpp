/*
 * Turns pointer, key and hover input on a row into the owner's callbacks and paints the fill that
 * goes with the row's state. The gestures made in the constructor feed `pressBegan`, `pressMoved`
 * and `pressEnded`, which convert row points to window points and let `PressTracking` tell a press
 * from a drag. `press_` and `pressStart_` belong together: an accepted press sets both, and its
 * end clears both before the owner hears of it. Hover, raised and lifted state meet in
 * `updateBackground`, which subclasses reach through `refreshLook`.
 */
#include "shell/sidebar/SidebarRowView.hpp"

#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/eventcontrollermotion.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/gesturedrag.h>
#include <gtkmm/native.h>
#include <gtkmm/snapshot.h>

#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/QuietParts.hpp"
#include "shell/sidebar/RowLooks.hpp"

namespace velmora::sidebar {

SidebarRowView::SidebarRowView(const char* typeName, const kit::KitClassInit::Data& data, kit::Shape shape)
    : Glib::ObjectBase(typeName), kit::KitClassInit(data), kit::KitControl(shape) {
  background_.set_parent(*this);
  background_.set_visible(false);
  background_.cornerRadius = shape == kit::Shape::rounded ? 6 : 0;
  set_size_request(-1, static_cast<int>(kHeight));

  auto motion = Gtk::EventControllerMotion::create();
  motion->signal_enter().connect([this](double, double) {
    // An enter that changes nothing is dropped, for example when `setHovered(true)` came first, so
    // `hoverChanged` runs once per real change.
    if (isHovered_ || isLifted_) return;
    isHovered_ = true;
    hoverChanged();
  });
  motion->signal_leave().connect([this] {
    if (!isHovered_ || isLifted_) return;
    isHovered_ = false;
    hoverChanged();
  });
  add_controller(motion);

  // The primary button: a click, or a drag once it moved 4 points. Control with it asks for the menu.
  auto drag = Gtk::GestureDrag::create();
  drag->set_button(GDK_BUTTON_PRIMARY);
  // The handler holds the gesture as a raw pointer: a `RefPtr` stored in the gesture's own signal
  // would keep the gesture alive for ever.
  drag->signal_drag_begin().connect([this, gesture = drag.get()](double x, double y) {
    if (refusesPress(x, y)) {
      gesture->set_state(Gtk::EventSequenceState::DENIED);
      return;
    }
    const auto state = gesture->get_current_event_state();
    // Only a menu that really opened ends the press here; with no menu to show, a Control press
    // goes on as a plain one.
    if ((state & Gdk::ModifierType::CONTROL_MASK) == Gdk::ModifierType::CONTROL_MASK && showMenu(x, y)) {
      gesture->set_state(Gtk::EventSequenceState::DENIED);
      return;
    }
    gesture->set_state(Gtk::EventSequenceState::CLAIMED);
    pressBegan(x, y);
  });
  drag->signal_drag_update().connect([this](double dx, double dy) {
    // GTK reports a drag as an offset from its start: a press at (20, 10) moved by (5, 0) becomes
    // (25, 10). `pressStart_` is empty when the press was refused or the row had no window, and
    // the update is then dropped.
    if (pressStart_) pressMoved(pressStart_->x + dx, pressStart_->y + dy);
  });
  drag->signal_drag_end().connect([this](double dx, double dy) {
    if (pressStart_) pressEnded(pressStart_->x + dx, pressStart_->y + dy);
  });
  add_controller(drag);

  auto secondary = Gtk::GestureClick::create();
  secondary->set_button(GDK_BUTTON_SECONDARY);
  // The menu opens when the button comes up: opened at the press, it took the release as a press it
  // never saw once the page had just had the pointer, and then ignored the item the user chose.
  secondary->signal_released().connect([this](int, double x, double y) { showMenu(x, y); });
  add_controller(secondary);

  handleKeys([this](guint keyval, GdkModifierType state) {
    if (isButtonPressKey(keyval, state)) {
      onPress();
      return true;
    }
    const bool menuKey = keyval == GDK_KEY_Menu || (keyval == GDK_KEY_F10 && (state & GDK_SHIFT_MASK) != 0);
    if (menuKey) return showMenu(8, get_height());
    return false;
  });
}

SidebarRowView::~SidebarRowView() {
  // The popover and the background were parented by hand, so they must be unparented by hand
  // before the row is finalized.
  if (menu_) menu_->unparent();
  background_.unparent();
}

void SidebarRowView::lift() {
  isLifted_ = true;
  // Cleared directly because `setHovered` returns early once `isLifted_` is set. Nothing here
  // lowers a row again.
  isHovered_ = false;
  background_.stylePanel(shape_, kit::Tokens::Radius::radiusSm);
  refreshLook();
}

void SidebarRowView::setLeftOut(bool leftOut) {
  if (leftOut == isLeftOut_) return;
  isLeftOut_ = leftOut;
  set_opacity(leftOut ? 0 : 1);
  set_can_target(!leftOut);
}

void SidebarRowView::setHovered(bool hovered) {
  if (isLifted_ || hovered == isHovered_) return;
  isHovered_ = hovered;
  hoverChanged();
}

void SidebarRowView::follow(kit::Shape shape) {
  KitControl::follow(shape);
  background_.cornerRadius = shape == kit::Shape::rounded ? 6 : 0;
  // The panel style was made for the old shape, so a lifted row needs it made again.
  if (isLifted_) background_.stylePanel(shape, kit::Tokens::Radius::radiusSm);
  background_.queue_draw();
}

double SidebarRowView::cornerRadius() const { return shape_ == kit::Shape::rounded ? 6 : 0; }

void SidebarRowView::updateBackground() {
  const auto fill = rowFill(isRaised() ? Raised::yes : Raised::no, isLifted_ ? Lifted::yes : Lifted::no,
                            isHovered_ ? Hovered::yes : Hovered::no);
  if (!fill) {
    background_.set_visible(false);
    return;
  }
  // The visibility test matters because a hidden background keeps its last fill: hover, leave and
  // hover again give the same fill twice, and the second time only that test brings the background
  // back.
  if (background_.fill != *fill || !background_.get_visible()) {
    background_.fill = *fill;
    background_.set_visible(true);
    background_.queue_draw();
  }
}

bool SidebarRowView::showMenu(double x, double y) {
  if (isLifted_) return false;
  const Glib::RefPtr<Gio::MenuModel> model = rowMenu();
  if (!model) return false;
  // The popover is built at the first opening and reused, while the model is asked for each time,
  // so the items reflect the row as it is now.
  if (!menu_) {
    menu_ = std::make_unique<Gtk::PopoverMenu>();
    kit::quietMenu(*menu_, "");
    menu_->set_parent(*this);
    menu_->set_has_arrow(false);
    menu_->set_halign(Gtk::Align::START);
  }
  menu_->set_menu_model(model);
  menu_->set_pointing_to(Gdk::Rectangle(static_cast<int>(x), static_cast<int>(y), 1, 1));
  menu_->popup();
  return true;
}

const Gtk::PopoverMenu* SidebarRowView::openMenu() const {
  return menu_ && menu_->get_visible() ? menu_.get() : nullptr;
}

kit::Rect SidebarRowView::bounds() const {
  return {0, 0, static_cast<double>(get_width()), static_cast<double>(get_height())};
}

// Empty when the row has no root widget or GTK can't relate the two coordinate systems. The casts
// are there because the C function takes non-const widgets.
std::optional<Point> SidebarRowView::inWindow(double x, double y) const {
  const auto* window = dynamic_cast<const Gtk::Widget*>(get_root());
  if (window == nullptr) return std::nullopt;
  graphene_point_t in, out;
  graphene_point_init(&in, static_cast<float>(x), static_cast<float>(y));
  if (!gtk_widget_compute_point(const_cast<GtkWidget*>(gobj()), const_cast<GtkWidget*>(window->gobj()), &in, &out)) {
    return std::nullopt;
  }
  return Point{out.x, out.y};
}

void SidebarRowView::pressBegan(double x, double y) {
  press_.reset();
  pressStart_.reset();
  const auto start = inWindow(x, y);
  const auto* window = dynamic_cast<const Gtk::Widget*>(get_root());
  const auto frame = window != nullptr ? kit::boundsIn(*this, *window) : std::nullopt;
  // A row outside any window ignores the press.
  if (!start || !frame) return;
  // Kept in row coordinates, since the gesture's offsets are added to it, whereas `press_` works
  // in window coordinates.
  pressStart_ = Point{x, y};
  // `pressMoved` calls `onDragStart` without testing it, so an unset callback has to be turned
  // into `MayDrag::no` here.
  const bool mayDrag = onDragStart && allowsDrag();
  press_.emplace(*start, *frame, mayDrag ? PressTracking::MayDrag::yes : PressTracking::MayDrag::no);
}

void SidebarRowView::pressMoved(double x, double y) {
  if (!press_) return;
  const auto point = inWindow(x, y);
  if (!point) return;
  // Read before `moved`, which can change the answer. The move that starts a drag sends the press
  // point and then the current point; later moves send only the current point.
  const bool wasDragging = press_->isDragging();
  if (press_->moved(*point) == PressTracking::Outcome::startDrag) {
    onDragStart(press_->start());
    onDragMove(*point);
  } else if (wasDragging) {
    onDragMove(*point);
  }
}

void SidebarRowView::pressEnded(double x, double y) {
  if (!press_) return;
  // The state is taken out and cleared first, so a callback that leads to a new press finds none
  // left over. The explicit reset is needed because a moved-from optional still counts as holding
  // a value.
  std::optional<PressTracking> press = std::move(press_);
  press_.reset();
  pressStart_.reset();
  const auto point = inWindow(x, y);
  if (press->isDragging()) {
    // A drag must end even if the row has lost its window, so the owner then gets a point far
    // outside any window instead of no release.
    onDragRelease(point.value_or(Point{-1e9, -1e9}));
    return;
  }
  if (point && press->released(*point) == PressTracking::Outcome::press) onPress();
}

// The height is fixed at 30, as minimum and as natural size; the width asks for 0 and takes what
// the parent gives. A baseline of -1 means none.
void SidebarRowView::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                   int& naturalBaseline) const {
  minimum = 0;
  natural = orientation == Gtk::Orientation::VERTICAL ? static_cast<int>(kHeight) : 0;
  if (orientation == Gtk::Orientation::VERTICAL) minimum = natural;
  minimumBaseline = naturalBaseline = -1;
}

void SidebarRowView::size_allocate_vfunc(int width, int height, int baseline) {
  KitControl::size_allocate_vfunc(width, height, baseline);
  kit::place(background_, {0, 0, static_cast<double>(width), static_cast<double>(height)});
  layoutChildren(width, height);
  // GTK leaves it to the parent of a popover to present it again during allocation, so that it
  // follows the row.
  if (menu_) menu_->present();
}

void SidebarRowView::layoutChildren(double, double) {}

void SidebarRowView::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  Gtk::Widget::snapshot_vfunc(snapshot);
  // The ring is placed and drawn after the children, so it lies over the background fill.
  placeRing();
  snapshotRing(snapshot);
}

}  // namespace velmora::sidebar
