#pragma once

#include <gtkmm/widget.h>

#include <functional>

namespace velmora::kit {

// The document of a scrolling list: its owner adds the children, gives it its height, and places
// the children from the top when it gets its width.
class FlippedView : public Gtk::Widget {
 public:
  FlippedView();
  ~FlippedView() override;

  std::function<void(int width)> layoutChildren = [](int) {};
  void setHeight(double height);
  double height() const { return height_; }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  double height_ = 0;
};

}  // namespace velmora::kit
