#pragma once

#include <gtkmm/widget.h>

#include "shell/kit/Shape.hpp"
#include "shell/memory/MemoryFigures.hpp"

namespace velmora::memory {

// The memory panel's bar of the budget's share in use, coloured by the budget state.
class PanelTrack : public Gtk::Widget {
 public:
  explicit PanelTrack(kit::Shape shape);

  void setState(MeterState state);
  void setShare(double share);
  void follow(kit::Shape shape);
  double share() const { return share_; }

 protected:
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  kit::Shape shape_;
  MeterState state_ = MeterState::under;
  double share_ = 0;
};

}  // namespace velmora::memory
