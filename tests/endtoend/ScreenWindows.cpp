#include "tests/endtoend/ScreenWindows.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <memory>
#include <optional>

namespace velmora {

namespace {

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};

// The test's one connection to the test display, opened at its first use and closed when the test
// program ends. Opening a connection for every question, as a wait asks every few milliseconds,
// flooded the display with connections until a program started meanwhile could not open its own.
Display* testDisplay() {
  static const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
  return display.get();
}

struct Frame {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// A window may close between the listing of the root's children and the questions about it. The
// X server then answers BadWindow, and Xlib's default handler ends the whole test program, leaving
// the browser it started running. While windows are read, an error only means the window is gone.
int windowGone(Display*, XErrorEvent*) { return 0; }

class GoneWindowsTolerated {
 public:
  explicit GoneWindowsTolerated(Display* display) : display_(display), previous_(XSetErrorHandler(windowGone)) {}
  ~GoneWindowsTolerated() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }
  GoneWindowsTolerated(const GoneWindowsTolerated&) = delete;
  GoneWindowsTolerated& operator=(const GoneWindowsTolerated&) = delete;

 private:
  Display* display_;
  XErrorHandler previous_;
};

std::optional<std::string> titleOf(Display* display, Window window) {
  XTextProperty text{};
  if (XGetWMName(display, window, &text) == 0 || text.value == nullptr) return std::nullopt;
  std::string title(reinterpret_cast<const char*>(text.value), text.nitems);
  XFree(text.value);
  return title;
}

// The mapped window whose title the test takes among the root's children (the test display has no
// window manager, so the programs' windows are children of the root).
template <class Takes>
std::optional<Frame> findWindow(Display* display, Takes takes) {
  const GoneWindowsTolerated tolerated(display);
  const Window root = DefaultRootWindow(display);
  Window rootReturn = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) == 0) return std::nullopt;
  std::optional<Frame> found;
  for (unsigned i = 0; i < count && !found; ++i) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, children[i], &attributes) == 0 || attributes.map_state != IsViewable) continue;
    if (const auto title = titleOf(display, children[i]); title && takes(*title))
      found = Frame{attributes.x, attributes.y, attributes.width, attributes.height};
  }
  if (children != nullptr) XFree(children);
  return found;
}

// The root's child that holds the window (the window itself when it is one); none for the root.
Window topLevelOf(Display* display, Window window) {
  const Window root = DefaultRootWindow(display);
  while (window != None && window != root) {
    Window rootReturn = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree(display, window, &rootReturn, &parent, &children, &count) == 0) return None;
    if (children != nullptr) XFree(children);
    if (parent == root) return window;
    window = parent;
  }
  return None;
}

// The mapped top-level window that keys pressed now go to: the one given the keyboard, or, while the
// keyboard follows the pointer (or is the root's, as when the window that had it went), the one
// under it.
std::optional<Window> keyboardWindow(Display* display) {
  const GoneWindowsTolerated tolerated(display);
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  Window top = None;
  if (focus == PointerRoot || focus == DefaultRootWindow(display)) {
    Window rootReturn = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    XQueryPointer(display, DefaultRootWindow(display), &rootReturn, &top, &rootX, &rootY, &x, &y, &mask);
  } else {
    top = topLevelOf(display, focus);
  }
  XWindowAttributes attributes{};
  if (top == None || XGetWindowAttributes(display, top, &attributes) == 0 || attributes.map_state != IsViewable)
    return std::nullopt;
  return top;
}

}  // namespace

bool takesKeys(const std::string& title) {
  Display* display = testDisplay();
  if (display == nullptr) return false;
  const auto window = keyboardWindow(display);
  if (!window) return false;
  const GoneWindowsTolerated tolerated(display);
  return titleOf(display, *window) == title;
}

bool aWindowTakesKeys() {
  Display* display = testDisplay();
  return display != nullptr && keyboardWindow(display).has_value();
}

bool windowShown(const std::string& title) {
  Display* display = testDisplay();
  return display != nullptr && findWindow(display, [&](const std::string& each) { return each == title; }).has_value();
}

bool windowShownWith(const std::string& part) {
  Display* display = testDisplay();
  return display != nullptr &&
         findWindow(display, [&](const std::string& each) { return each.find(part) != std::string::npos; }).has_value();
}

bool pointAtWindow(const std::string& title) {
  Display* display = testDisplay();
  if (display == nullptr) return false;
  const auto frame = findWindow(display, [&](const std::string& each) { return each == title; });
  return frame && pointAt(frame->x + frame->width / 2, frame->y + frame->height / 2);
}

bool pointAt(int x, int y) {
  Display* display = testDisplay();
  if (display == nullptr) return false;
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XFlush(display);
  return true;
}

std::optional<std::array<unsigned char, 3>> windowPixel(const std::string& title, int x, int y) {
  Display* display = testDisplay();
  if (display == nullptr) return std::nullopt;
  const auto frame = findWindow(display, [&](const std::string& each) { return each == title; });
  if (!frame || x < 0 || y < 0 || x >= frame->width || y >= frame->height) return std::nullopt;
  const GoneWindowsTolerated tolerated(display);
  XImage* image = XGetImage(display, DefaultRootWindow(display), frame->x + x, frame->y + y, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return std::nullopt;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  // Each channel's share of the pixel, scaled to a byte whatever the display's depth.
  const auto channel = [pixel](unsigned long mask) -> unsigned char {
    if (mask == 0) return 0;
    unsigned long value = pixel & mask;
    while ((mask & 1) == 0) {
      mask >>= 1;
      value >>= 1;
    }
    return static_cast<unsigned char>(value * 255 / mask);
  };
  const std::array<unsigned char, 3> colour{channel(image->red_mask), channel(image->green_mask),
                                            channel(image->blue_mask)};
  XDestroyImage(image);
  return colour;
}

bool pressKey(unsigned long keySymbol, Held held) {
  Display* display = testDisplay();
  if (display == nullptr) return false;
  const KeyCode code = XKeysymToKeycode(display, keySymbol);
  const KeyCode control = XKeysymToKeycode(display, XK_Control_L);
  if (held == Held::control) XTestFakeKeyEvent(display, control, True, CurrentTime);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  if (held == Held::control) XTestFakeKeyEvent(display, control, False, CurrentTime);
  XFlush(display);
  return true;
}

}  // namespace velmora
