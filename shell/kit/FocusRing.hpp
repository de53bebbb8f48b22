#pragma once

#include <gdkmm/rgba.h>
#include <gtk/gtk.h>

#include "shell/kit/Appearance.hpp"
#include "shell/kit/ControlGeometry.hpp"

namespace velmora::kit {

// The keyboard focus ring the kit's controls draw in place of the theme's: a 2-point line in the `focus`
// colour, 4 points outside the control, shown exactly while the control has keyboard focus. Owned by its
// host, which places it in its layout and draws it last.
class FocusRing {
 public:
  // Takes the `focus` colour of the appearance, then shows the ring when focused and hides it otherwise.
  void update(bool focused, Appearance appearance);
  // Places the ring around the host's bounds for the host's current corner radius.
  void place(Rect bounds, double controlRadius);
  void snapshot(GtkSnapshot* snapshot) const;

  bool isVisible() const { return visible_; }
  const RingPlacement& placement() const { return placement_; }
  const Gdk::RGBA& color() const { return color_; }

 private:
  bool visible_ = false;
  Gdk::RGBA color_;
  RingPlacement placement_;
};

}  // namespace velmora::kit
