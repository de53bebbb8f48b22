/*
 * Moves a bar's drawn fraction to a target, at once or through a tick callback on the widget. A
 * nonzero tick_ marks a running easing, and each new start removes the old callback first.
 */
#include "shell/memory/views/EasedFill.hpp"

#include <algorithm>
#include <cmath>

namespace velmora::memory {

namespace {

// Fast first, slow last: halfway through the time, 1 - 0.5³ = 0.875 of the way is done.
double easeOut(double t) { return 1 - std::pow(1 - t, 3); }

}  // namespace

EasedFill::~EasedFill() { stop(); }

void EasedFill::stop() {
  if (tick_ != 0) widget_.remove_tick_callback(tick_);
  tick_ = 0;
}

void EasedFill::jumpTo(double target) {
  stop();
  shown_ = target_ = target;
}

void EasedFill::retarget(double target) {
  if (tick_ == 0) {
    jumpTo(target);
    return;
  }
  target_ = target;
}

void EasedFill::easeTo(double target) {
  stop();
  target_ = target;
  const double from = shown_;
  const gint64 start = g_get_monotonic_time();
  tick_ = widget_.add_tick_callback([this, from, start](const Glib::RefPtr<Gdk::FrameClock>&) {
    const double t = std::min(1.0, (g_get_monotonic_time() - start) / (kSeconds * 1e6));
    // target_ is read afresh each frame, which lets retarget redirect a running easing.
    shown_ = from + (target_ - from) * easeOut(t);
    widget_.queue_draw();
    if (t < 1) return true;
    // The last frame drawn; the tick stops with it.
    tick_ = 0;
    return false;
  });
}

}  // namespace velmora::memory
