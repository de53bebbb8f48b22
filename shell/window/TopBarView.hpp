#pragma once

#include <gtkmm/widget.h>

#include "shell/kit/DragArea.hpp"
#include "shell/kit/FillView.hpp"

namespace velmora::window {

// The 44-point bar across the top of the page area while the sidebar is hidden: the sidebar colour,
// a window-drag surface, a 1-point line along its bottom, the page buttons 78 points in (clear of the
// window buttons) and the address capsule centred on the bar, 480 points wide at most, never closer
// than 12 points to the buttons. Pure layout: the controls belong to the window's top-bar
// `PageControls`, which the bar shows but does not own.
class TopBarView : public Gtk::Widget {
 public:
  TopBarView(Gtk::Widget& buttons, Gtk::Widget& addressField);
  ~TopBarView() override;

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  kit::FillView background_;
  kit::DragArea dragArea_;
  kit::FillView bottomLine_;
  Gtk::Widget& buttons_;
  Gtk::Widget& addressField_;
};

}  // namespace velmora::window
