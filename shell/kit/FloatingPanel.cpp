/*
 * Runs a panel's entry and exit as frame callbacks that set its opacity and, on entry, a drawing
 * offset. One callback id, tick_, serves both: dismissing stops a running entry before the fade
 * starts, and the destructor removes a callback that still runs. onGone ends a dismissal, at once
 * or after the fade.
 */
#include "shell/kit/FloatingPanel.hpp"

#include <gtkmm/settings.h>
#include <gtkmm/snapshot.h>

#include <algorithm>
#include <cmath>

namespace velmora::kit {

namespace {

// Fast at first, then slowing: half way through the time, 1 - 0.5^3 gives 0.875 of the change,
// which leaves a rising panel 1 point below its place.
double easeOut(double t) { return 1 - std::pow(1 - t, 3); }

const KitClassInit::Data kPanelClass{GTK_ACCESSIBLE_ROLE_GROUP, "floatingpanel", false};

}  // namespace

Animated animatedFor(const Gtk::Widget& widget) {
  auto settings = Gtk::Settings::get_default();
  const bool motion = settings && settings->property_gtk_enable_animations().get_value();
  return motion && widget.get_root() ? Animated::yes : Animated::no;
}

FloatingPanel::FloatingPanel() : Glib::ObjectBase("VelmoraFloatingPanel"), KitClassInit(kPanelClass) {}

FloatingPanel::~FloatingPanel() { stopAnimation(); }

void FloatingPanel::stopAnimation() {
  if (tick_ != 0) remove_tick_callback(tick_);
  tick_ = 0;
}

void FloatingPanel::appear(Animated animated) {
  if (animated == Animated::no) return;
  set_opacity(0);
  drop_ = kLift;
  const gint64 start = g_get_monotonic_time();
  tick_ = add_tick_callback([this, start](const Glib::RefPtr<Gdk::FrameClock>&) {
    const double t = std::min(1.0, (g_get_monotonic_time() - start) / (kAppearSeconds * 1e6));
    set_opacity(easeOut(t));
    drop_ = kLift * (1 - easeOut(t));
    queue_draw();
    if (t < 1) return true;
    // Returning false removes the callback, so its id is cleared first; stopAnimation would
    // otherwise remove it a second time.
    tick_ = 0;
    return false;
  });
}

void FloatingPanel::dismiss(Animated animated) {
  if (isLeaving_) return;
  isLeaving_ = true;
  // A panel that is going takes no clicks: they reach what lies under it.
  set_can_target(false);
  stopAnimation();
  drop_ = 0;
  leaving();
  // An unmapped panel gets no frames, so a fade would never reach onGone.
  if (animated == Animated::no || !get_mapped()) {
    onGone();
    return;
  }
  const gint64 start = g_get_monotonic_time();
  // The fade starts from the present opacity, so a panel dismissed half way in does not flash to
  // full first.
  const double from = get_opacity();
  tick_ = add_tick_callback([this, start, from](const Glib::RefPtr<Gdk::FrameClock>&) {
    const double t = std::min(1.0, (g_get_monotonic_time() - start) / (kLeaveSeconds * 1e6));
    set_opacity(from * (1 - easeOut(t)));
    if (t < 1) return true;
    tick_ = 0;
    onGone();
    return false;
  });
}

void FloatingPanel::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  snapshot->save();
  if (drop_ != 0) {
    const graphene_point_t offset{0, static_cast<float>(drop_)};
    gtk_snapshot_translate(snapshot->gobj(), &offset);
  }
  for (Gtk::Widget* child = get_first_child(); child; child = child->get_next_sibling()) {
    snapshot_child(*child, snapshot);
  }
  snapshot->restore();
}

}  // namespace velmora::kit
