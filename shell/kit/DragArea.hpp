#pragma once

#include <gtkmm/windowhandle.h>

namespace velmora::kit {

// An empty region that behaves like a title bar: dragging it moves the window, and a double-click does
// what the desktop's title-bar setting asks (maximise, minimise, nothing or its menu); GTK reads that
// setting at every click. Outside a window it does nothing.
class DragArea : public Gtk::WindowHandle {
 public:
  DragArea();
};

}  // namespace velmora::kit
