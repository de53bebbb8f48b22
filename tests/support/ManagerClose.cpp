#include "tests/support/ManagerClose.hpp"

// X11's headers define names that glibmm and gtkmm use; those headers must come first, also when
// this file shares a unit of compilation with others.
// clang-format off
#include <gtkmm.h>
// clang-format on

#include <X11/Xlib.h>
#include <gdk/x11/gdkx.h>

namespace velmora::testsupport {

bool closeThroughWindowManager(Gtk::Window& window) {
  auto* surface = window.get_surface() ? window.get_surface()->gobj() : nullptr;
  if (surface == nullptr) return false;
  Display* display = gdk_x11_display_get_xdisplay(gdk_display_get_default());
  // What a pager or a panel sends (EWMH _NET_CLOSE_WINDOW): the manager answers it the way it
  // answers its own close button.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = gdk_x11_surface_get_xid(surface);
  event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = CurrentTime;
  // From a pager: the user asked for it.
  event.xclient.data.l[1] = 2;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
  return true;
}

}  // namespace velmora::testsupport
