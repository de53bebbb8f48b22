/*
 * Drives a GTK window with input injected into the X server through XTest. Each helper queues its
 * requests on GDK's own X connection, flushes them, then spins the main loop, because the
 * resulting events come back from the server and GTK handles them only while the loop runs. A
 * window has to be focused before keys are typed, as the server delivers them by its input focus.
 */
#include "shell/window/tests/gui/RealInput.hpp"

#include <X11/extensions/XTest.h>
#include <gdk/x11/gdkx.h>

#include <vector>

#include "tests/support/MainLoop.hpp"

namespace velmora::window::testing {
namespace {

Display* xDisplay() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }

}  // namespace

bool focusWindow(Gtk::Window& window) {
  testsupport::spinUntil([&] { return window.get_mapped() && window.get_width() > 0; });
  auto* surface = window.get_surface() ? window.get_surface()->gobj() : nullptr;
  if (surface == nullptr) return false;
  Display* display = xDisplay();
  const Window xid = gdk_x11_surface_get_xid(surface);
  XRaiseWindow(display, xid);
  XSetInputFocus(display, xid, RevertToPointerRoot, CurrentTime);
  XTestFakeMotionEvent(display, -1, 200, 200, CurrentTime);
  XFlush(display);
  return testsupport::spinUntil([&] { return window.is_active(); }, std::chrono::seconds(5));
}

void typeChord(std::initializer_list<unsigned> keys) {
  Display* display = xDisplay();
  std::vector<KeyCode> codes;
  for (const unsigned key : keys) codes.push_back(XKeysymToKeycode(display, key));
  for (const KeyCode code : codes) XTestFakeKeyEvent(display, code, True, CurrentTime);
  // Reverse order keeps the modifiers down until the main key is up: Shift, Return is released as
  // Return, Shift.
  for (auto it = codes.rbegin(); it != codes.rend(); ++it) XTestFakeKeyEvent(display, *it, False, CurrentTime);
  XFlush(display);
  testsupport::spinFor(std::chrono::milliseconds(100));
}

void clickAt(Gtk::Window& window, double x, double y) {
  Display* display = xDisplay();
  const Window xid = gdk_x11_surface_get_xid(window.get_surface()->gobj());
  int rootX = 0;
  int rootY = 0;
  Window child = 0;
  // XTest moves the pointer in root coordinates, so the window's point is translated first.
  XTranslateCoordinates(display, xid, DefaultRootWindow(display), static_cast<int>(x), static_cast<int>(y), &rootX,
                        &rootY, &child);
  XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
  XTestFakeButtonEvent(display, 1, True, CurrentTime);
  XTestFakeButtonEvent(display, 1, False, CurrentTime);
  XFlush(display);
  testsupport::spinFor(std::chrono::milliseconds(100));
}

}  // namespace velmora::window::testing
