#pragma once

#include <gtkmm/widget.h>

#include "shell/kit/FillView.hpp"

namespace velmora::window {

// The area of the tab's page: a `ground` fill holding the layers that lie over one another, back to
// front (the stage for pages that left, scene art, the web page, the history page, the error page,
// the waking cover). Every layer fills the area but the scene, which covers its lower 70 percent.
class PageArea : public Gtk::Widget {
 public:
  enum class Layer { backstage, scene, page, history, error, cover };

  PageArea();
  ~PageArea() override;

  // Adds the widget on the given layer, above the layers below it and below those above it.
  void add(Gtk::Widget& widget, Layer layer);
  void remove(Gtk::Widget& widget);
  bool holds(const Gtk::Widget& widget) const;

 protected:
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;
  void snapshot_vfunc(const Glib::RefPtr<Gtk::Snapshot>& snapshot) override;

 private:
  static Layer layerOf(const Gtk::Widget& widget);
};

}  // namespace velmora::window
