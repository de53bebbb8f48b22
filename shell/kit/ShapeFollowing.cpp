/*
 * Walks a widget tree recursively and passes a shape to the widgets that a dynamic cast finds to
 * be ShapeFollowing.
 */
#include "shell/kit/ShapeFollowing.hpp"

namespace velmora::kit {

void applyShape(Gtk::Widget& root, Shape shape) {
  if (auto* following = dynamic_cast<ShapeFollowing*>(&root)) following->follow(shape);
  for (Gtk::Widget* child = root.get_first_child(); child != nullptr; child = child->get_next_sibling()) {
    applyShape(*child, shape);
  }
}

}  // namespace velmora::kit
