#pragma once

#include <gtkmm/widget.h>

#include <cstdint>

#include "shell/kit/KitClassInit.hpp"
#include "shell/window/LoadingBarState.hpp"

namespace velmora::window {

// The 2-point strip over the top of the page area that shows how far the active page has loaded:
// it grows from the leading edge while a page loads, runs to its final width and fades out when the
// load ends, and is invisible otherwise. It never takes pointer events. Drawn in `ink`.
class LoadingBar : private kit::KitClassInit, public Gtk::Widget {
 public:
  LoadingBar();
  ~LoadingBar() override;

  // The active page's loading flag and progress; `motion` is animated only when the active tab is
  // the one of the previous update and animations are on.
  void update(bool isLoading, Motion motion, double progress);

  // What is drawn now: the strip's width as a fraction of the bar, and its opacity.
  double drawnProgress() const { return drawn_.progress; }
  double drawnOpacity() const { return drawn_.opacity; }
  // Whether a change is being animated.
  bool isAnimating() const { return tick_ != 0; }
  const LoadingBarState& state() const { return state_; }

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  struct Frame {
    double progress = 0;
    double opacity = 0;
  };
  void apply(const LoadingBarState::Move& move, std::optional<std::int64_t> then, bool thenResets);
  void stopAnimation();
  bool onTick(const Glib::RefPtr<Gdk::FrameClock>& clock);
  void finished();

  LoadingBarState state_;
  Frame drawn_;
  Frame from_;
  Frame to_;
  std::int64_t startTime_ = -1;
  guint tick_ = 0;
  // What runs when the animation ends: the fade (then the reset) of a finishing generation.
  std::optional<std::int64_t> pendingGeneration_;
  bool pendingIsReset_ = false;
};

}  // namespace velmora::window
