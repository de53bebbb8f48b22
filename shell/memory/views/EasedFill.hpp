#pragma once

#include <gtkmm/widget.h>

namespace velmora::memory {

// The fraction a bar's fill is drawn at: it shows its target at once, or eases there from where it
// stands over 0.18 s with ease-out timing, redrawing its widget on each frame. It belongs to the
// widget it redraws and must not outlive it.
class EasedFill {
 public:
  static constexpr double kSeconds = 0.18;

  explicit EasedFill(Gtk::Widget& widget) : widget_(widget) {}
  ~EasedFill();
  EasedFill(const EasedFill&) = delete;
  EasedFill& operator=(const EasedFill&) = delete;

  double shown() const { return shown_; }
  double target() const { return target_; }
  bool isMoving() const { return tick_ != 0; }

  // Shows the target at once; an easing under way ends.
  void jumpTo(double target);
  // Eases from the fraction shown now to the target.
  void easeTo(double target);
  // Gives an easing under way another end without starting it again; without one, jumps.
  void retarget(double target);

 private:
  void stop();

  Gtk::Widget& widget_;
  double shown_ = 0;
  double target_ = 0;
  guint tick_ = 0;
};

}  // namespace velmora::memory
