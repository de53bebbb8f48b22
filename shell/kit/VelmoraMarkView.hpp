#pragma once

#include <gtkmm/widget.h>

#include "shell/kit/ControlGeometry.hpp"
#include "shell/kit/KitClassInit.hpp"

namespace velmora::kit {

// The product mark at a size its host chooses (40 × 30 on the error page and in the command bar,
// 20 × 15 on the cover over a waking tab), drawn from the "SceneVelmora" image. Not seen by
// accessibility.
class VelmoraMarkView : private kit::KitClassInit, public Gtk::Widget {
 public:
  explicit VelmoraMarkView(kit::Size size);

  kit::Size size() const { return size_; }

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  kit::Size size_;
};

}  // namespace velmora::kit
