#pragma once

#include <gtkmm/widget.h>

#include "shell/pages/ViewStage.hpp"

namespace velmora::window {

// The page area's stage for web views that left their tab (see pages::ViewStage): it lies under
// every layer of the page area, lays each view out at the size it had when it came, and draws
// nothing of them, while they count as shown. Neither the pointer nor the keyboard nor a screen
// reader reaches them.
class Backstage : public Gtk::Widget, public pages::ViewStage {
 public:
  Backstage();
  ~Backstage() override;
  Backstage(const Backstage&) = delete;
  Backstage& operator=(const Backstage&) = delete;

  bool showing() const override;
  pages::StageSize hold(Gtk::Widget& view) override;
  void release(Gtk::Widget& view) override;

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;
};

}  // namespace velmora::window
