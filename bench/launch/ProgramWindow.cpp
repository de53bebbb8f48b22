/*
 * Finds a program's window among the root window's children and drives it with synthetic input
 * over one X connection. A caller checks `ready` first, since the other methods use the connection
 * unchecked, then passes the frame from `find` to `focus` or `resize`. Keys and clicks name no
 * window: keys go to whatever holds the focus and clicks to whatever lies under the pointer.
 * Requests are flushed, not waited for, so their effect has to be polled for.
 */
#include "bench/launch/ProgramWindow.hpp"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>
#include <string>

namespace velmora_bench {
namespace {

// A window listed by the tree can be gone before its properties are read (a program's splash or
// a closing dialog): such a failed request is no reason to end the bench.
int ignoreGoneWindows(Display*, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable || error->error_code == BadMatch) return 0;
  char text[256];
  XGetErrorText(error->display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "X error: %s\n", text);
  return 0;
}

}  // namespace

ProgramWindow::ProgramWindow() {
  display_ = XOpenDisplay(nullptr);
  // The handler is process-wide, so it covers other Xlib connections too; Xlib's default one would
  // exit the process on the first error.
  XSetErrorHandler(&ignoreGoneWindows);
}

ProgramWindow::~ProgramWindow() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

std::optional<ProgramWindow::Frame> ProgramWindow::find(int pid) {
  const Window root = DefaultRootWindow(display_);
  const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
  Window rootOut = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display_, root, &rootOut, &parent, &children, &count)) return std::nullopt;
  std::optional<Frame> found;
  for (unsigned i = 0; i < count; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) != Success)
      continue;
    // Xlib hands back 32-bit properties as an array of longs, hence the cast to unsigned long even
    // where a long has 64 bits. A window without the property yields no items and is passed over.
    const bool ours = data != nullptr && items == 1 && static_cast<int>(*reinterpret_cast<unsigned long*>(data)) == pid;
    if (data != nullptr) XFree(data);
    XWindowAttributes attributes;
    if (!ours || !XGetWindowAttributes(display_, children[i], &attributes) || attributes.map_state != IsViewable)
      continue;
    // With a 1200x800 window found (960000), a 400x300 dialog (120000) is skipped; on equal areas
    // the earlier one stays.
    if (found && found->width * found->height >= attributes.width * attributes.height) continue;
    found = Frame{children[i], attributes.x, attributes.y, attributes.width, attributes.height};
  }
  if (children != nullptr) XFree(children);
  return found;
}

void ProgramWindow::focus(const Frame& frame) {
  XRaiseWindow(display_, frame.window);
  XSetInputFocus(display_, frame.window, RevertToPointerRoot, CurrentTime);
  XFlush(display_);
}

void ProgramWindow::typeKeysym(unsigned long keysym) {
  const KeyCode code = XKeysymToKeycode(display_, keysym);
  // A symbol that no key of the current layout gives is left out silently.
  if (code == 0) return;
  // A key whose shifted level gives the symbol is typed with Shift.
  const bool shifted =
      XkbKeycodeToKeysym(display_, code, 0, 0) != keysym && XkbKeycodeToKeysym(display_, code, 0, 1) == keysym;
  const KeyCode shift = XKeysymToKeycode(display_, XK_Shift_L);
  if (shifted) XTestFakeKeyEvent(display_, shift, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, True, CurrentTime);
  XTestFakeKeyEvent(display_, code, False, CurrentTime);
  if (shifted) XTestFakeKeyEvent(display_, shift, False, CurrentTime);
  XFlush(display_);
}

void ProgramWindow::pressWithControl(std::string_view key) {
  const KeyCode control = XKeysymToKeycode(display_, XK_Control_L);
  XTestFakeKeyEvent(display_, control, True, CurrentTime);
  // The key goes down and up while Control is still held; releasing Control afterwards keeps it
  // from turning later typing into shortcuts.
  typeKeysym(XStringToKeysym(std::string(key).c_str()));
  XTestFakeKeyEvent(display_, control, False, CurrentTime);
  XFlush(display_);
}

void ProgramWindow::resize(const Frame& frame, int width, int height) {
  XResizeWindow(display_, frame.window, static_cast<unsigned>(width), static_cast<unsigned>(height));
  XFlush(display_);
}

void ProgramWindow::click(int x, int y) {
  // Screen -1 means the one the pointer is on; the motion comes first because button events carry
  // no position.
  XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(display_, 1, True, CurrentTime);
  XTestFakeButtonEvent(display_, 1, False, CurrentTime);
  XFlush(display_);
}

void ProgramWindow::typeLine(std::string_view text) {
  for (const char each : text) {
    std::string name;
    switch (each) {
      case ':':
        name = "colon";
        break;
      case '/':
        name = "slash";
        break;
      case '.':
        name = "period";
        break;
      case '?':
        name = "question";
        break;
      case '=':
        name = "equal";
        break;
      case '&':
        name = "ampersand";
        break;
      case '-':
        name = "minus";
        break;
      default:
        // Letters and digits are their own keysym names; the punctuation above needs its
        // spelled-out name.
        name = std::string(1, each);
    }
    typeKeysym(XStringToKeysym(name.c_str()));
  }
  typeKeysym(XK_Return);
}

}  // namespace velmora_bench
