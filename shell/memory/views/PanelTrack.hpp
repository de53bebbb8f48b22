#pragma once

#include <gtkmm/widget.h>

#include "shell/kit/FloatingPanel.hpp"
#include "shell/kit/Shape.hpp"
#include "shell/memory/MemoryFigures.hpp"
#include "shell/memory/views/EasedFill.hpp"

namespace velmora::memory {

// The memory panel's bar of the budget's share in use, coloured by the budget state. A new share
// more than a device pixel away eases the fill there over 0.18 s when asked to animate.
class PanelTrack : public Gtk::Widget {
 public:
  explicit PanelTrack(kit::Shape shape);

  void setState(MeterState state);
  // Clamps the share to 0...1; only a share that differs moves the fill.
  void setShare(double share, kit::Animated animated);
  void follow(kit::Shape shape);
  double share() const { return share_; }
  // The share the fill is drawn at now.
  double shownShare() const { return fill_.shown(); }
  bool isAnimating() const { return fill_.isMoving(); }

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  // The fill's width inside the track's border at a share, on whole device pixels.
  double fillWidth(double share, double scale) const;

  kit::Shape shape_;
  MeterState state_ = MeterState::under;
  double share_ = 0;
  EasedFill fill_{*this};
};

}  // namespace velmora::memory
