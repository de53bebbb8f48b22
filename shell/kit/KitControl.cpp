/*
 * Gives the kit's controls their shared behaviour: GTK signals for focus, hover, presses, keys and
 * sensitivity end in a virtual hook, a callback or a redraw. While a control is realized it
 * listens to its window's focus widget; focusMoved turns that into hasFocus_ and hands it to the
 * focus ring. The ring is placed from the size and corner radius at allocation, and a subclass
 * draws it through snapshotRing. Hover, press, key and dimming behaviour starts only once the
 * matching method is called; calling one twice adds a second handler.
 */
#include "shell/kit/KitControl.hpp"

#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/eventcontrollermotion.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/snapshot.h>
#include <gtkmm/window.h>

#include "shell/kit/ControlLooks.hpp"
#include "shell/kit/WidgetAppearance.hpp"

namespace velmora::kit {
namespace {

// Shift, Control, Alt (Option), Super (Command), Hyper and Meta: the modifiers that make a key another key.
constexpr unsigned kCommandModifiers =
    GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_ALT_MASK | GDK_SUPER_MASK | GDK_HYPER_MASK | GDK_META_MASK;

}  // namespace

KitControl::KitControl(Shape shape) : shape_(shape) {
  set_focusable(true);
  set_focus_on_click(false);
  set_overflow(Gtk::Overflow::VISIBLE);
  // Focus here is the window's focus widget, whether or not the window is the active one: the ring
  // marks the control that keys go to in its window.
  signal_realize().connect([this] {
    // A control can be realized again under another window, so the connection to the old one goes
    // first.
    windowFocus_.disconnect();
    if (auto* window = dynamic_cast<Gtk::Window*>(get_root())) {
      windowFocus_ = window->property_focus_widget().signal_changed().connect([this] { focusMoved(); });
    }
    focusMoved();
  });
  signal_unrealize().connect([this] {
    windowFocus_.disconnect();
    focusMoved();
  });
  watchAppearance(*this, [this] {
    focusRing_.update(hasFocus_, appearance());
    onAppearanceChanged();
  });
  focusRing_.update(false, appearance());
  // Only a type whose class has the signal gets the connection; KitClassInit adds it when
  // `activatable` is true. onActivate is virtual and looked up when the signal fires, so a
  // subclass's override runs.
  if (g_signal_lookup("activate", G_OBJECT_TYPE(gobj())) != 0) {
    g_signal_connect_swapped(gobj(), "activate", G_CALLBACK(+[](KitControl* control) { control->onActivate(); }), this);
  }
}

// The window can outlive the control, and the handler holds `this`.
KitControl::~KitControl() { windowFocus_.disconnect(); }

// A new shape can change cornerRadius() while the size stays the same, so an allocation is queued
// to place the ring again.
void KitControl::follow(Shape shape) {
  shape_ = shape;
  queue_allocate();
  queue_draw();
}

bool KitControl::isPlainSpace(guint keyval, GdkModifierType state) {
  return keyval == GDK_KEY_space && (state & kCommandModifiers) == 0;
}

bool KitControl::isButtonPressKey(guint keyval, GdkModifierType state) {
  const bool enter = keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter || keyval == GDK_KEY_ISO_Enter;
  return isPlainSpace(keyval, state) || (enter && (state & kCommandModifiers) == 0);
}

// Shift is taken out of the refused modifiers: Shift-Tab passes, Control-Tab does not.
bool KitControl::isTabKey(guint keyval, GdkModifierType state) {
  const bool tab = keyval == GDK_KEY_Tab || keyval == GDK_KEY_ISO_Left_Tab || keyval == GDK_KEY_KP_Tab;
  return tab && (state & (kCommandModifiers & ~GDK_SHIFT_MASK)) == 0;
}

Appearance KitControl::appearance() const { return appearanceOf(*this); }

double KitControl::deviceScale() const { return deviceScaleOf(*this); }

void KitControl::setAccessibleLabel(std::string_view label) {
  const std::string text(label);
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, text.c_str(), -1);
}

void KitControl::trackHover() {
  auto motion = Gtk::EventControllerMotion::create();
  motion->signal_enter().connect([this](double, double) {
    isHovered_ = true;
    onHoverChanged();
  });
  motion->signal_leave().connect([this] {
    isHovered_ = false;
    onHoverChanged();
  });
  add_controller(motion);
}

void KitControl::pressOnRelease(std::function<void()> pressed) {
  auto click = Gtk::GestureClick::create();
  click->set_button(GDK_BUTTON_PRIMARY);
  click->signal_released().connect([this, pressed = std::move(pressed)](int, double x, double y) {
    // The release can come after the pointer was dragged off. The far edges count as outside: on a
    // control 40 wide, x = 39.5 presses and x = 40 does not.
    if (x >= 0 && y >= 0 && x < get_width() && y < get_height()) pressed();
  });
  add_controller(click);
}

void KitControl::actOnPress(std::function<void()> pressed) {
  auto click = Gtk::GestureClick::create();
  click->set_button(GDK_BUTTON_PRIMARY);
  click->signal_pressed().connect([pressed = std::move(pressed)](int, double, double) { pressed(); });
  add_controller(click);
}

void KitControl::answerPlainSpace(std::function<void()> act) {
  handleKeys([act = std::move(act)](guint keyval, GdkModifierType state) {
    if (!isPlainSpace(keyval, state)) return false;
    act();
    return true;
  });
}

void KitControl::setAccessibleChecked(bool checked) {
  gtk_accessible_update_state(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_STATE_CHECKED, checked ? TRUE : FALSE, -1);
}

void KitControl::dimWhenDisabled() {
  property_sensitive().signal_changed().connect([this] {
    if (!get_sensitive() && keepLookWhileDisabling_) return;
    set_opacity(get_sensitive() ? 1.0 : kDisabledAlpha);
    queue_draw();
  });
}

// set_sensitive notifies before it returns, so the handler from dimWhenDisabled reads the flag
// while it is still set and leaves the opacity alone. Clearing it straight after lets a later
// plain set_sensitive(false) dim the control.
void KitControl::disable(DisabledLook look) {
  keepLookWhileDisabling_ = look == DisabledLook::unchanged;
  set_sensitive(false);
  keepLookWhileDisabling_ = false;
}

void KitControl::handleKeys(std::function<bool(guint keyval, GdkModifierType state)> key) {
  auto keys = Gtk::EventControllerKey::create();
  keys->signal_key_pressed().connect(
      [key = std::move(key)](guint keyval, guint, Gdk::ModifierType state) {
        return key(keyval, static_cast<GdkModifierType>(state));
      },
      false);
  add_controller(keys);
}

void KitControl::onAppearanceChanged() { queue_draw(); }

void KitControl::onHoverChanged() { queue_draw(); }

void KitControl::onFocusChanged() {}

void KitControl::onActivate() {}

// Calls cornerRadius(), which is pure virtual here, so it must not run from this class's
// constructor.
void KitControl::placeRing() {
  focusRing_.place(Rect{0, 0, static_cast<double>(get_width()), static_cast<double>(get_height())}, cornerRadius());
}

void KitControl::snapshotRing(const Glib::RefPtr<Gtk::Snapshot>& snapshot) const {
  focusRing_.snapshot(snapshot->gobj());
}

void KitControl::size_allocate_vfunc(int width, int height, int baseline) {
  Gtk::Widget::size_allocate_vfunc(width, height, baseline);
  placeRing();
}

void KitControl::focusMoved() {
  // An unrealized control counts as unfocused, which clears the ring on unrealize. Focus moves
  // between other widgets of the window arrive here too and end at the comparison below.
  const bool focused = get_realized() && is_focus();
  if (focused == hasFocus_) return;
  hasFocus_ = focused;
  focusRing_.update(hasFocus_, appearance());
  onFocusChanged();
  queue_draw();
}

}  // namespace velmora::kit
