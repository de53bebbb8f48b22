/*
 * Translates between the kit's fractional rectangles and GTK's allocation, measuring and bounds
 * calls.
 */
#include "shell/kit/ChildPlacement.hpp"

#include <gsk/gsk.h>

#include <algorithm>
#include <cmath>

namespace velmora::kit {

void place(Gtk::Widget& child, const kit::Rect& rect) {
  graphene_point_t origin;
  graphene_point_init(&origin, static_cast<float>(rect.x), static_cast<float>(rect.y));
  GskTransform* transform = gsk_transform_translate(nullptr, &origin);
  // Only the size is rounded, and never below zero: a width of 20.4 at x 10.5 becomes 20 pixels,
  // still at 10.5. The call takes over the transform, so it is not released here.
  gtk_widget_allocate(child.gobj(), std::max(0, static_cast<int>(std::lround(rect.width))),
                      std::max(0, static_cast<int>(std::lround(rect.height))), -1, transform);
}

kit::Size naturalSize(const Gtk::Widget& child) {
  int minimum = 0, natural = 0, minBase = 0, natBase = 0;
  child.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, minBase, natBase);
  // Kept before the second call overwrites `natural`; the height is then measured for this width,
  // which matters for wrapping text.
  const double width = natural;
  child.measure(Gtk::Orientation::VERTICAL, natural, minimum, natural, minBase, natBase);
  return {width, static_cast<double>(natural)};
}

std::optional<kit::Rect> boundsIn(const Gtk::Widget& widget, const Gtk::Widget& target) {
  graphene_rect_t out;
  if (!gtk_widget_compute_bounds(const_cast<GtkWidget*>(widget.gobj()), const_cast<GtkWidget*>(target.gobj()), &out)) {
    return std::nullopt;
  }
  return kit::Rect{out.origin.x, out.origin.y, out.size.width, out.size.height};
}

}  // namespace velmora::kit
