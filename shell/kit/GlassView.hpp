#pragma once

#include <gtkmm/image.h>
#include <gtkmm/widget.h>

namespace velmora::kit {

// The magnifying glass at the start of a search box (history, site data): the icon theme's search
// symbol at 12 points, centred in its 16 × 16 frame, in `ink-muted`. Drawn by the icon theme at the
// window's scale, so it stays sharp when the scale changes. Hidden from accessibility: the field
// beside it carries the label.
class GlassView : public Gtk::Widget {
 public:
  GlassView();
  ~GlassView() override;

  const Gtk::Image& image() const { return image_; }

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  Gtk::Image image_;
};

}  // namespace velmora::kit
