/*
 * Animates and draws the moves that `LoadingBarState` decides on. `update` applies them in order,
 * and each one either jumps to its target or starts a tick callback that eases `drawn_` towards
 * it. When the last move of an animated end completes, `finished` asks the state for the fade, and
 * when the fade completes, for the reset. The generation carried along lets the state turn down a
 * step that a newer load has overtaken.
 */
#include "shell/window/LoadingBar.hpp"

#include <gtkmm/snapshot.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "shell/kit/Tokens.hpp"
#include "shell/kit/WidgetAppearance.hpp"
#include "shell/window/WindowGeometry.hpp"

namespace velmora::window {
namespace {

constexpr kit::KitClassInit::Data loadingBarClass{GTK_ACCESSIBLE_ROLE_PROGRESS_BAR, "velmora-loading-bar", false};
// In microseconds, the unit of the frame clock's time.
constexpr double kDurationUs = 150'000;

// The ease-out curve (0, 0, 0.58, 1) of the platform's animations, solved for x by bisection.
double easeOut(double t) {
  // One coordinate of a cubic Bézier curve from 0 to 1 with inner control values `a` and `b`: x
  // uses 0 and 0.58, y uses 0 and 1.
  const auto bezier = [](double a, double b, double u) {
    const double v = 1 - u;
    return 3 * v * v * u * a + 3 * v * u * u * b + u * u * u;
  };
  double lo = 0;
  double hi = 1;
  // x rises steadily with the curve's parameter, so halving finds it; 30 halvings leave an
  // interval of about 1e-9.
  for (int i = 0; i < 30; ++i) {
    const double mid = (lo + hi) / 2;
    (bezier(0, 0.58, mid) < t ? lo : hi) = mid;
  }
  return bezier(0, 1, (lo + hi) / 2);
}

}  // namespace

LoadingBar::LoadingBar() : Glib::ObjectBase("VelmoraLoadingBar"), kit::KitClassInit(loadingBarClass) {
  set_can_target(false);
  set_can_focus(false);
  set_size_request(-1, static_cast<int>(kLoadingBarHeight));
  set_overflow(Gtk::Overflow::HIDDEN);
  gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, "Loading page",
                                 GTK_ACCESSIBLE_PROPERTY_VALUE_MIN, 0.0, GTK_ACCESSIBLE_PROPERTY_VALUE_MAX, 1.0, -1);
  kit::watchAppearance(*this, [this] { queue_draw(); });
}

LoadingBar::~LoadingBar() { stopAnimation(); }

void LoadingBar::update(bool isLoading, Motion motion, double progress) {
  const auto result = state_.update(isLoading, motion, progress);
  // The bar is a progress element only while a page loads.
  if (const auto value = state_.accessibleValue()) {
    gtk_accessible_update_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_VALUE_NOW, *value, -1);
  } else {
    gtk_accessible_reset_property(GTK_ACCESSIBLE(gobj()), GTK_ACCESSIBLE_PROPERTY_VALUE_NOW);
  }
  for (std::size_t i = 0; i < result.moves.size(); ++i) {
    // Only the last move carries the follow-up. An immediate move before it has already set
    // `drawn_`, so the last one starts from there.
    const bool last = i + 1 == result.moves.size();
    apply(result.moves[i], last ? result.finishing : std::nullopt, false);
  }
}

void LoadingBar::apply(const LoadingBarState::Move& move, std::optional<std::int64_t> then, bool thenResets) {
  stopAnimation();
  // Replaces what an interrupted move had pending, so its follow-up does not run after this move.
  pendingGeneration_ = then;
  pendingIsReset_ = thenResets;
  to_ = {move.progress, move.opacity};
  // A strip that is not mapped takes its target at once instead of waiting for frames.
  if (move.motion == Motion::immediate || !get_mapped()) {
    drawn_ = to_;
    queue_draw();
    // The next step still follows, but from the main loop, so `finished` does not call `apply`
    // from inside this call.
    if (pendingGeneration_) Glib::signal_idle().connect_once(sigc::mem_fun(*this, &LoadingBar::finished));
    return;
  }
  // Starting from what is drawn now keeps an interrupted animation from jumping.
  from_ = drawn_;
  // Negative means not started: the first tick sets it, so time spent waiting for that frame does
  // not count.
  startTime_ = -1;
  tick_ = add_tick_callback(sigc::mem_fun(*this, &LoadingBar::onTick));
}

void LoadingBar::stopAnimation() {
  if (tick_ != 0) remove_tick_callback(tick_);
  tick_ = 0;
}

bool LoadingBar::onTick(const Glib::RefPtr<Gdk::FrameClock>& clock) {
  const std::int64_t now = clock->get_frame_time();
  if (startTime_ < 0) startTime_ = now;
  // At 75,000 microseconds `t` is 0.5, which eases to about 0.68: a run from 0.2 to 0.8 is then
  // drawn at about 0.61.
  const double t = std::clamp((now - startTime_) / kDurationUs, 0.0, 1.0);
  const double eased = easeOut(t);
  drawn_ = {from_.progress + (to_.progress - from_.progress) * eased,
            from_.opacity + (to_.opacity - from_.opacity) * eased};
  queue_draw();
  if (t < 1) return true;
  // Cleared before `finished`, which may start the fade and store a new id here; clearing it
  // afterwards would lose that id. Returning false ends this callback.
  tick_ = 0;
  finished();
  return false;
}

void LoadingBar::finished() {
  if (!pendingGeneration_) return;
  // Taken out before the next step, because `apply` sets it again when the fade is to be followed
  // by the reset.
  const std::int64_t generation = *std::exchange(pendingGeneration_, std::nullopt);
  if (!pendingIsReset_) {
    if (const auto fade = state_.fadeOut(generation)) apply(*fade, generation, true);
    return;
  }
  if (const auto reset = state_.reset(generation)) apply(*reset, std::nullopt, false);
}

void LoadingBar::snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) {
  const double width = drawn_.progress * get_width();
  if (width <= 0 || drawn_.opacity <= 0) return;
  auto color = kit::Tokens::resolve(kit::ColorToken::ink, kit::appearanceOf(*this));
  color.set_alpha(color.get_alpha() * drawn_.opacity);
  graphene_rect_t strip;
  graphene_rect_init(&strip, 0, 0, static_cast<float>(width), static_cast<float>(get_height()));
  gtk_snapshot_append_color(snapshot->gobj(), color.gobj(), &strip);
}

}  // namespace velmora::window
