/*
 * Cross-fades widgets from an old look to a new one. start() keeps a still picture of each part
 * and makes the parts transparent, a tick callback raises their opacity, and draw() paints the
 * stills at the opposite opacity. A fade ends through stop(), whether it runs out, is replaced or
 * is destroyed, because stop() alone gives the parts back their full opacity and drops the stills.
 */
#include "shell/sidebar/RestFade.hpp"

#include <gtkmm/settings.h>
#include <gtkmm/widgetpaintable.h>

#include <algorithm>

#include "shell/kit/ChildPlacement.hpp"

namespace velmora::sidebar {

double restFadeProgress(std::chrono::microseconds elapsed) {
  const double t = std::clamp(static_cast<double>(elapsed.count()) /
                                  std::chrono::duration_cast<std::chrono::microseconds>(RestFade::kDuration).count(),
                              0.0, 1.0);
  // At 90 ms t is 0.5 and the result is 1 - 0.25 = 0.75, so the change is fastest at the start.
  return 1 - (1 - t) * (1 - t);
}

// The owner and the parts are held as plain pointers, so they must still exist if a fade is under
// way here.
RestFade::~RestFade() { stop(); }

void RestFade::start(Gtk::Widget& owner, const std::vector<Gtk::Widget*>& parts) {
  stop();
  auto settings = Gtk::Settings::get_default();
  const bool animates = settings && settings->property_gtk_enable_animations().get_value();
  if (!animates || !owner.get_mapped() || owner.get_root() == nullptr) return;
  owner_ = &owner;
  for (Gtk::Widget* part : parts) {
    const auto frame = kit::boundsIn(*part, owner);
    if (!frame || frame->width <= 0 || frame->height <= 0) continue;
    // The current image of a widget's paintable is a still copy of how it looks now.
    auto image = Gtk::WidgetPaintable::create(*part)->get_current_image();
    if (image) stills_.push_back({part, image, *frame});
  }
  if (stills_.empty()) return;
  auto clock = owner.get_frame_clock();
  // Both sources count microseconds on the monotonic clock, so the tick can subtract this from a
  // later frame time.
  start_ = clock ? clock->get_frame_time() : g_get_monotonic_time();
  apply(0);
  tick_ = owner.add_tick_callback([this](const Glib::RefPtr<Gdk::FrameClock>& frames) {
    const double progress = restFadeProgress(std::chrono::microseconds(frames->get_frame_time() - start_));
    apply(progress);
    if (progress < 1) return true;
    // The tick ends by returning false; `stop` must not remove it again.
    tick_ = 0;
    stop();
    return false;
  });
}

void RestFade::apply(double progress) {
  progress_ = progress;
  for (const Still& still : stills_) still.part->set_opacity(progress);
  if (owner_ != nullptr) owner_->queue_draw();
}

void RestFade::stop() {
  if (owner_ != nullptr && tick_ != 0) owner_->remove_tick_callback(tick_);
  tick_ = 0;
  for (const Still& still : stills_) still.part->set_opacity(1);
  stills_.clear();
  if (owner_ != nullptr) owner_->queue_draw();
  owner_ = nullptr;
  progress_ = 1;
}

void RestFade::draw(const Glib::RefPtr<Gtk::Snapshot>& snapshot) const {
  if (stills_.empty() || progress_ >= 1) return;
  for (const Still& still : stills_) {
    // The picture draws from the origin, so it is moved to its part's place in the owner;
    // restoring keeps that move from adding to the next still's.
    snapshot->save();
    graphene_point_t origin{static_cast<float>(still.frame.x), static_cast<float>(still.frame.y)};
    gtk_snapshot_translate(snapshot->gobj(), &origin);
    snapshot->push_opacity(1 - progress_);
    gdk_paintable_snapshot(const_cast<GdkPaintable*>(still.image->gobj()), snapshot->gobj(), still.frame.width,
                           still.frame.height);
    snapshot->pop();
    snapshot->restore();
  }
}

}  // namespace velmora::sidebar
