#include "shell/window/Placement.hpp"

namespace velmora::window {

void unparentChildren(Gtk::Widget& parent) {
  while (Gtk::Widget* child = parent.get_first_child()) child->unparent();
}

}  // namespace velmora::window
