#pragma once

#include <gtkmm/widget.h>

#include <functional>

#include "shell/kit/KitClassInit.hpp"

namespace velmora::kit {

// Whether a panel comes and goes with its animation: only in a window and with the desktop's
// animations on.
enum class Animated { no, yes };
Animated animatedFor(const Gtk::Widget& widget);

// A card that floats over a window's page area: the near-budget notice, the memory panel and the
// downloads panel. It appears rising 8 points while fading in over 0.18 s, and goes fading out
// over 0.12 s (both ease-out); while it goes it lets clicks through to what lies under it. Its
// subclass places its children; `onGone` runs once the panel may be removed. Assistive technologies
// meet each panel as a group, named by its subclass.
class FloatingPanel : private KitClassInit, public Gtk::Widget {
 public:
  static constexpr double kAppearSeconds = 0.18;
  static constexpr double kLeaveSeconds = 0.12;
  static constexpr double kLift = 8;

  FloatingPanel();
  ~FloatingPanel() override;

  std::function<void()> onGone = [] {};

  void appear(Animated animated);
  void dismiss(Animated animated);
  bool isLeaving() const { return isLeaving_; }
  // How far below its place the panel is drawn now (8 at the start of its rise, 0 at rest).
  double drop() const { return drop_; }

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
  // Called when the panel starts to leave, before it fades.
  virtual void leaving() {}

 private:
  void stopAnimation();

  guint tick_ = 0;
  double drop_ = 0;
  bool isLeaving_ = false;
};

}  // namespace velmora::kit
