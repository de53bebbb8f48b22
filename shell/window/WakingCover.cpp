/*
 * Draws a dimmed still of a page under a note and keeps input away from whatever lies below.
 * Presses and scrolls end in the controllers of `swallowPointer`; key presses come in through
 * `holdKey` and their releases through `keyReleased`, both ending in `heldKeys_`, with `heldDown_`
 * pairing them. `leave` starts the one way out: a fade driven by frame ticks, or none, and in both
 * cases `gone`, which calls `onGone`.
 */
#include "shell/window/WakingCover.hpp"

#include <gdkmm/cursor.h>
#include <gtkmm/box.h>
#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/eventcontrollerscroll.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/snapshot.h>

#include <algorithm>

#include "shell/kit/LabelStyle.hpp"
#include "shell/kit/QuietParts.hpp"
#include "shell/kit/WidgetAppearance.hpp"
#include "shell/window/CommandOfKey.hpp"
#include "shell/window/Placement.hpp"

namespace velmora::window {
namespace {

constexpr double kNoteHeight = 34;
constexpr double kNoteTop = 24;
// In microseconds, as the frame clock counts; being a double, it keeps the division in `leave`
// from truncating to 0.
constexpr double kFadeUs = 150'000;

// Stops every press and scroll at the cover.
void swallowPointer(Gtk::Widget& widget) {
  auto click = Gtk::GestureClick::create();
  // A click gesture hears only the primary button by default; 0 stands for every button.
  click->set_button(0);
  // A bare pointer, since a RefPtr held by the gesture's own handler would keep the gesture alive
  // for good.
  click->signal_pressed().connect(
      [gesture = click.get()](int, double, double) { gesture->set_state(Gtk::EventSequenceState::CLAIMED); });
  widget.add_controller(click);
  auto scroll = Gtk::EventControllerScroll::create();
  scroll->set_flags(Gtk::EventControllerScroll::Flags::BOTH_AXES);
  scroll->signal_scroll().connect([](double, double) { return true; }, false);
  widget.add_controller(scroll);
}

}  // namespace

WakingCover::WakingCover(kit::Shape shape, std::uint64_t tab, Glib::RefPtr<Gdk::Texture> snapshot)
    : Glib::ObjectBase("VelmoraWakingCover"),
      tab_(tab),
      snapshot_(std::move(snapshot)),
      note_(kit::ColorToken::raised),
      mark_(kit::Size{20, 15}),
      label_("Waking this tab") {
  kit::quietContainer(*this);
  set_overflow(Gtk::Overflow::HIDDEN);
  set_focusable(true);
  set_cursor(Gdk::Cursor::create("default"));
  kit::styleLabel(label_, kit::TypeStyle{kit::TypeStyle::Family::system, 13, 18}, 400, kit::ColorToken::ink);
  auto* row = Gtk::make_managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 8);
  row->set_margin_start(12);
  row->set_margin_end(12);
  row->set_valign(Gtk::Align::CENTER);
  mark_.set_valign(Gtk::Align::CENTER);
  row->append(mark_);
  row->append(label_);
  note_.setChild(*row);
  note_.set_size_request(-1, static_cast<int>(kNoteHeight));
  // Parented by hand, so the destructor has to unparent it before the members are destroyed.
  note_.set_parent(*this);
  follow(shape);
  swallowPointer(*this);
  keys_ = Gtk::EventControllerKey::create();
  keys_->signal_key_pressed().connect(sigc::mem_fun(*this, &WakingCover::keyPressed), false);
  keys_->signal_key_released().connect(sigc::mem_fun(*this, &WakingCover::keyReleased));
  add_controller(keys_);
  // The ground colour is resolved while drawing, so a redraw is enough to follow a new appearance.
  kit::watchAppearance(*this, [this] { queue_draw(); });
}

WakingCover::~WakingCover() {
  // A running tick captures `this`; `fade_` is 0 when none runs.
  if (fade_ != 0) remove_tick_callback(fade_);
  unparentChildren(*this);
}

kit::Size WakingCover::snapshotSize() const {
  if (!snapshot_) return {};
  return {static_cast<double>(snapshot_->get_width()), static_cast<double>(snapshot_->get_height())};
}

void WakingCover::follow(kit::Shape shape) {
  note_.stylePanel(shape, kit::Tokens::Radius::radiusMd);
  note_.queue_draw();
}

bool WakingCover::keyPressed(guint keyval, guint, Gdk::ModifierType state) {
  if (keyval == GDK_KEY_Tab || keyval == GDK_KEY_ISO_Left_Tab) {
    const bool back = keyval == GDK_KEY_ISO_Left_Tab || (state & Gdk::ModifierType::SHIFT_MASK) != Gdk::ModifierType{};
    if (auto* root = dynamic_cast<Gtk::Widget*>(get_root())) {
      root->child_focus(back ? Gtk::DirectionType::TAB_BACKWARD : Gtk::DirectionType::TAB_FORWARD);
    }
  }
  // Every other key stops here, Return and Escape included; the window handed their presses to
  // `holdKey` before they came here.
  return true;
}

bool WakingCover::holdKey(GdkEvent* press) {
  auto* window = dynamic_cast<Gtk::Window*>(get_root());
  if (isLeaving_ || !has_focus() || window == nullptr || press == nullptr) return false;
  const guint keyval = gdk_key_event_get_keyval(press);
  // Left for `keyPressed`, which moves the focus. Only the keyval is compared, so Ctrl+Tab is not
  // held either.
  if (keyval == GDK_KEY_Tab || keyval == GDK_KEY_ISO_Left_Tab) return false;
  // A chord whose command runs now (a new tab, another tab, closing) goes on to it; every other key
  // is held, in order, for the woken page.
  if (const auto command = commandOfKey(press); command && commandRunsNow(*window, *command)) return false;
  heldKeys_.hold(press);
  // The keycode names the physical key: if Shift is let go before A, the press reads as A and the
  // release as a, yet both carry one keycode. Repeated presses of a key still make one entry.
  heldDown_.insert(gdk_key_event_get_keycode(press));
  return true;
}

void WakingCover::keyReleased(guint, guint keycode, Gdk::ModifierType) {
  // A release without a held press, such as that of a chord that ran, is left out, so the page
  // gets no release it saw no press for.
  if (heldDown_.erase(keycode) != 0)
    heldKeys_.hold(gtk_event_controller_get_current_event(GTK_EVENT_CONTROLLER(keys_->gobj())));
}

void WakingCover::leave(Motion motion) {
  if (isLeaving_) return;
  // Never set back: a second call does nothing, even an immediate one during a fade.
  isLeaving_ = true;
  set_can_target(false);
  if (motion == Motion::immediate || !get_mapped()) {
    // Runs `onGone` within this call, so the cover may be destroyed by the time `leave` returns.
    gone();
    return;
  }
  fade_ = add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>& clock) {
    const std::int64_t now = clock->get_frame_time();
    // The first tick sets the start, so t begins at 0; 75,000 µs later t and the opacity are both
    // 0.5.
    if (fadeStart_ < 0) fadeStart_ = now;
    const double t = std::clamp((now - fadeStart_) / kFadeUs, 0.0, 1.0);
    set_opacity(1 - t);
    if (t < 1) return true;
    // Returning false removes the callback, so the destructor must not remove it again.
    fade_ = 0;
    // Removal from the parent may destroy the cover: leave the tick first.
    Glib::signal_idle().connect_once(sigc::mem_fun(*this, &WakingCover::gone));
    return false;
  });
}

void WakingCover::gone() {
  snapshot_.reset();
  queue_draw();
  // Taken out of the member first: the callback may destroy the cover, and with it a function
  // still running. No member is touched after the call.
  auto done = std::exchange(onGone, [] {});
  done();
}

void WakingCover::measure_vfunc(Gtk::Orientation, int, int& minimum, int& natural, int& minimumBaseline,
                                int& naturalBaseline) const {
  // Asks for no room, so the cover takes the size it is given.
  minimum = natural = 0;
  minimumBaseline = naturalBaseline = -1;
}

void WakingCover::size_allocate_vfunc(int width, int, int) {
  const auto note = naturalSize(note_);
  // Centred: in a width of 800 a note 180 wide starts at 310. In a width of 150 it starts at -15
  // and is clipped at both sides.
  place(note_, {(width - note.width) / 2, kNoteTop, note.width, kNoteHeight});
}

void WakingCover::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  graphene_rect_t bounds;
  graphene_rect_init(&bounds, 0, 0, static_cast<float>(get_width()), static_cast<float>(get_height()));
  const auto ground = kit::Tokens::resolve(kit::ColorToken::ground, kit::appearanceOf(*this));
  gtk_snapshot_append_color(snapshot->gobj(), ground.gobj(), &bounds);
  if (snapshot_) {
    // One pixel per point from the top-left corner: neither scaled nor centred, clipped by the cover.
    const auto size = snapshotSize();
    graphene_rect_t image;
    graphene_rect_init(&image, 0, 0, static_cast<float>(size.width), static_cast<float>(size.height));
    gtk_snapshot_push_opacity(snapshot->gobj(), 0.4);
    gtk_snapshot_append_texture(snapshot->gobj(), snapshot_->gobj(), &image);
    gtk_snapshot_pop(snapshot->gobj());
  }
  snapshot_child(note_, snapshot);
}

}  // namespace velmora::window
