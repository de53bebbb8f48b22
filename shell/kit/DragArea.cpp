/*
 * Leaves dragging and double-clicks to the Gtk::WindowHandle base class.
 */
#include "shell/kit/DragArea.hpp"

namespace velmora::kit {

DragArea::DragArea() : Gtk::WindowHandle() {}

}  // namespace velmora::kit
