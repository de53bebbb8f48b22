#pragma once

#include <gtkmm/widget.h>

#include "shell/kit/Shape.hpp"

namespace velmora::kit {

// A view that draws corners or shadows keeps its own copy of the shape and takes a new one here.
class ShapeFollowing {
 public:
  virtual void follow(Shape shape) = 0;

 protected:
  ~ShapeFollowing() = default;
};

// Hands the shape to the widget and to every widget below it, depth first, parent before children,
// visiting each widget of the tree once (following views' children included).
void applyShape(Gtk::Widget& root, Shape shape);

}  // namespace velmora::kit
