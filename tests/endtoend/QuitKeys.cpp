#include "tests/endtoend/QuitKeys.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace velmora {

bool pressQuitKeys() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  XTestFakeMotionEvent(display, -1, 600, 400, CurrentTime);
  const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
  const KeyCode q = XKeysymToKeycode(display, XK_q);
  XTestFakeKeyEvent(display, control, True, CurrentTime);
  XTestFakeKeyEvent(display, q, True, CurrentTime);
  XTestFakeKeyEvent(display, q, False, CurrentTime);
  XTestFakeKeyEvent(display, control, False, CurrentTime);
  XFlush(display);
  XCloseDisplay(display);
  return true;
}

}  // namespace velmora
