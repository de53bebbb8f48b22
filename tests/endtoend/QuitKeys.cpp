#include "tests/endtoend/QuitKeys.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace velmora {

namespace {

// Ctrl and one key, pressed and let go in that order, over the middle of where a new window opens.
bool pressWithControl(KeySym key) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  XTestFakeMotionEvent(display, -1, 600, 400, CurrentTime);
  const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
  const KeyCode code = XKeysymToKeycode(display, key);
  XTestFakeKeyEvent(display, control, True, CurrentTime);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XTestFakeKeyEvent(display, control, False, CurrentTime);
  XFlush(display);
  XCloseDisplay(display);
  return true;
}

}  // namespace

bool pressQuitKeys() { return pressWithControl(XK_q); }

bool pressZoomInKeys() { return pressWithControl(XK_equal); }

}  // namespace velmora
