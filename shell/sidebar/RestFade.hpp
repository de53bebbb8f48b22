#pragma once

#include <gdkmm/paintable.h>
#include <gtkmm/snapshot.h>
#include <gtkmm/widget.h>

#include <chrono>
#include <vector>

#include "shell/kit/ControlGeometry.hpp"

namespace velmora::sidebar {

// How far a rest fade has come after `elapsed`: 0 at the start, 1 from 0.18 s on, eased out.
double restFadeProgress(std::chrono::microseconds elapsed);

// The fade of a tab row's title and tile when its tab rests or wakes: what they looked like is kept
// as a still picture that fades out over them while they fade in with their new look, over 0.18 s.
// Without a window, or with the desktop's animations off, the change is immediate and there is no fade.
class RestFade {
 public:
  static constexpr std::chrono::milliseconds kDuration{180};

  RestFade() = default;
  ~RestFade();
  RestFade(const RestFade&) = delete;
  RestFade& operator=(const RestFade&) = delete;

  // Takes the parts' current look, before their change, and starts the fade on the owner's frame clock.
  void start(Gtk::Widget& owner, const std::vector<Gtk::Widget*>& parts);
  // Draws the old look over the parts; the owner calls it after drawing its children.
  void draw(const Glib::RefPtr<Gtk::Snapshot>& snapshot) const;
  bool isRunning() const { return tick_ != 0; }
  void stop();

 private:
  struct Still {
    Gtk::Widget* part;
    Glib::RefPtr<const Gdk::Paintable> image;
    kit::Rect frame;
  };
  void apply(double progress);

  Gtk::Widget* owner_ = nullptr;
  std::vector<Still> stills_;
  double progress_ = 1;
  guint tick_ = 0;
  gint64 start_ = 0;
};

}  // namespace velmora::sidebar
