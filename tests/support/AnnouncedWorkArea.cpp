/*
 * Sets the work area on the X root window over the display that is GDK's default at the time, then
 * opens a second connection to the same display and makes that one the default. The second
 * connection is opened only after the properties are in place, so it starts out with them. The
 * destructor undoes this over the first connection. The default display belongs to the whole
 * process, so nested objects must end in the reverse order of their making.
 */
#include "tests/support/AnnouncedWorkArea.hpp"

// X11's headers define names that glibmm and gtkmm use; those headers must come first, also when
// this file shares a unit of compilation with others.
// clang-format off
#include <gtkmm.h>
// clang-format on

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/x11/gdkx.h>

#include <array>
#include <stdexcept>

namespace velmora::testsupport {
namespace {

Display* xDisplay(GdkDisplay* display) { return gdk_x11_display_get_xdisplay(display); }

Atom atom(Display* display, const char* name) { return XInternAtom(display, name, False); }

// With format 32 Xlib reads the data as an array of C long, even where a long has 64 bits, so the
// values must not be passed as 32-bit integers.
void setCardinals(Display* display, Window window, const char* name, const long* values, int count) {
  XChangeProperty(display, window, atom(display, name), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(values), count);
}

}  // namespace

AnnouncedWorkArea::AnnouncedWorkArea(int top, int width, int height) : before_(gdk_display_get_default()) {
  if (before_ == nullptr || !GDK_IS_X11_DISPLAY(before_)) throw std::logic_error("no X11 display to announce on");
  Display* display = xDisplay(before_);
  const Window root = DefaultRootWindow(display);
  // The window a manager that follows the desktop's conventions names, on the root window and on
  // itself.
  const Window manager = XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0);
  manager_ = manager;
  const Atom check = atom(display, "_NET_SUPPORTING_WM_CHECK");
  XChangeProperty(display, root, check, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&manager), 1);
  XChangeProperty(display, manager, check, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&manager), 1);
  const std::array<Atom, 2> supported{atom(display, "_NET_WORKAREA"), atom(display, "_NET_CURRENT_DESKTOP")};
  XChangeProperty(display, root, atom(display, "_NET_SUPPORTED"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(supported.data()), static_cast<int>(supported.size()));
  const long desktop = 0;
  setCardinals(display, root, "_NET_CURRENT_DESKTOP", &desktop, 1);
  // The order is x, y, width, height: a top of 40 with 1000 by 700 is announced as 0, 40, 1000,
  // 700.
  const std::array<long, 4> area{0, top, width, height};
  setCardinals(display, root, "_NET_WORKAREA", area.data(), static_cast<int>(area.size()));
  // Waits until the server has handled the requests, which could otherwise still be in this
  // connection's buffer when the second one reads.
  XSync(display, False);

  reading_ = gdk_display_open(gdk_display_get_name(before_));
  if (reading_ == nullptr) throw std::runtime_error("no second connection to the test display");
  gdk_display_manager_set_default_display(gdk_display_manager_get(), reading_);
}

AnnouncedWorkArea::~AnnouncedWorkArea() {
  // The default goes back first, so that GDK's default is not the connection closed below.
  gdk_display_manager_set_default_display(gdk_display_manager_get(), before_);
  Display* display = xDisplay(before_);
  const Window root = DefaultRootWindow(display);
  for (const char* name : {"_NET_WORKAREA", "_NET_CURRENT_DESKTOP", "_NET_SUPPORTED", "_NET_SUPPORTING_WM_CHECK"})
    XDeleteProperty(display, root, atom(display, name));
  XDestroyWindow(display, manager_);
  XSync(display, False);
  gdk_display_close(reading_);
}

}  // namespace velmora::testsupport
