#pragma once

#include <gtkmm/window.h>

namespace velmora::testsupport {

// Asks the window manager on the display to close the window, as a click on its frame's close
// button does: the manager then sends the window its WM_DELETE_WINDOW message. Needs a running
// manager (WindowManager); false when the window has no surface on the display.
bool closeThroughWindowManager(Gtk::Window& window);

}  // namespace velmora::testsupport
