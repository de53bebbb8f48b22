#include "tests/endtoend/QuitKeys.hpp"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "tests/endtoend/ScreenWindows.hpp"

namespace velmora {

namespace {

// The middle of where a new window opens.
constexpr int newWindowX = 600;
constexpr int newWindowY = 400;

// One key, with Ctrl around it when asked, pressed and let go over the middle of where a new window
// opens.
bool pressOverNewWindow(KeySym key, bool withControl) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  XTestFakeMotionEvent(display, -1, newWindowX, newWindowY, CurrentTime);
  const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
  const KeyCode code = XKeysymToKeycode(display, key);
  if (withControl) XTestFakeKeyEvent(display, control, True, CurrentTime);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  if (withControl) XTestFakeKeyEvent(display, control, False, CurrentTime);
  XFlush(display);
  XCloseDisplay(display);
  return true;
}

}  // namespace

bool newWindowTakesKeys() { return pointAt(newWindowX, newWindowY) && aWindowTakesKeys(); }

bool pressQuitKeys() { return pressOverNewWindow(XK_q, true); }

bool pressZoomInKeys() { return pressOverNewWindow(XK_equal, true); }

bool pressKeyOverNewWindow(unsigned long keySymbol) { return pressOverNewWindow(keySymbol, false); }

bool pressControlKeyOverNewWindow(unsigned long keySymbol) { return pressOverNewWindow(keySymbol, true); }

}  // namespace velmora
