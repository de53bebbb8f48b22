#include "tests/support/RealInput.hpp"

// X11's headers define names that glibmm and gtkmm use; those headers must come first, also when
// this file shares a unit of compilation with others.
// clang-format off
#include <gtkmm.h>
// clang-format on

#include <X11/extensions/XTest.h>
#include <gdk/x11/gdkx.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/MainLoop.hpp"

namespace velmora::testsupport {
namespace {

Display* xDisplay() { return gdk_x11_display_get_xdisplay(gdk_display_get_default()); }

// Waits until the display server has turned the events sent so far into the program's input (a
// round trip: a busy server may take longer than any pause), then lets the program handle them.
void settle() {
  XSync(xDisplay(), False);
  spinFor(std::chrono::milliseconds(60));
}

}  // namespace

bool focusWindow(Gtk::Window& window) {
  if (!spinUntil([&] { return window.get_mapped() && window.get_width() > 0; })) return false;
  auto* surface = window.get_surface() ? window.get_surface()->gobj() : nullptr;
  if (surface == nullptr) return false;
  Display* display = xDisplay();
  const Window xid = gdk_x11_surface_get_xid(surface);
  XRaiseWindow(display, xid);
  XSetInputFocus(display, xid, RevertToPointerRoot, CurrentTime);
  XFlush(display);
  return spinUntil([&] { return window.is_active(); });
}

void moveTo(Gtk::Widget& widget, double x, double y) {
  // The widget's own surface: its window's, or a popover's (a menu shows on a surface of its own).
  GtkNative* native = gtk_widget_get_native(widget.gobj());
  if (native == nullptr || gtk_native_get_surface(native) == nullptr) return;
  graphene_point_t in, out;
  graphene_point_init(&in, static_cast<float>(x), static_cast<float>(y));
  if (!gtk_widget_compute_point(widget.gobj(), GTK_WIDGET(native), &in, &out)) return;
  double dx = 0, dy = 0;
  gtk_native_get_surface_transform(native, &dx, &dy);
  Display* display = xDisplay();
  const Window xid = gdk_x11_surface_get_xid(gtk_native_get_surface(native));
  int rootX = 0, rootY = 0;
  Window child = 0;
  XTranslateCoordinates(display, xid, DefaultRootWindow(display), static_cast<int>(std::lround(out.x + dx)),
                        static_cast<int>(std::lround(out.y + dy)), &rootX, &rootY, &child);
  XTestFakeMotionEvent(display, -1, rootX, rootY, CurrentTime);
  XFlush(display);
  settle();
}

void pressButton(unsigned button) {
  XTestFakeButtonEvent(xDisplay(), button, True, CurrentTime);
  XFlush(xDisplay());
  settle();
}

void releaseButton(unsigned button) {
  XTestFakeButtonEvent(xDisplay(), button, False, CurrentTime);
  XFlush(xDisplay());
  settle();
}

void clickButton(unsigned button, std::chrono::milliseconds held) {
  XTestFakeButtonEvent(xDisplay(), button, True, CurrentTime);
  XFlush(xDisplay());
  spinFor(held);
  XTestFakeButtonEvent(xDisplay(), button, False, CurrentTime);
  XFlush(xDisplay());
  settle();
}

void clickRepeatedly(int count, std::chrono::milliseconds apart) {
  // A hand's clicks keep their pace however busy the program is: they go through a connection of
  // their own from a thread of their own, while the program runs on this one.
  std::atomic<bool> done = false;
  std::thread hand([&, name = std::string(DisplayString(xDisplay()))] {
    Display* display = XOpenDisplay(name.c_str());
    for (int i = 0; display != nullptr && i < count; ++i) {
      XTestFakeButtonEvent(display, 1, True, CurrentTime);
      XFlush(display);
      std::this_thread::sleep_for(apart / 2);
      XTestFakeButtonEvent(display, 1, False, CurrentTime);
      XFlush(display);
      std::this_thread::sleep_for(apart - apart / 2);
    }
    if (display != nullptr) XCloseDisplay(display);
    done = true;
  });
  const bool clicked = spinUntil([&] { return done.load(); });
  hand.join();
  if (clicked) settle();
}

bool releaseButtonAtFrameStart(Gtk::Widget& widget, unsigned button, std::function<bool()> ready) {
  struct Release {
    unsigned button;
    std::function<bool()> ready;
    bool done = false;
  } release{button, std::move(ready)};
  // An emission hook runs before the frame clock's handlers, the toolkit's reading of the events
  // that arrived among them.
  const guint signal = g_signal_lookup("flush-events", GDK_TYPE_FRAME_CLOCK);
  const auto flushing = +[](GSignalInvocationHint*, guint, const GValue*, gpointer data) -> gboolean {
    auto& release = *static_cast<Release*>(data);
    if (!release.ready()) return TRUE;
    XTestFakeButtonEvent(xDisplay(), release.button, False, CurrentTime);
    XFlush(xDisplay());
    release.done = true;
    return FALSE;
  };
  const gulong hook = g_signal_add_emission_hook(signal, 0, flushing, &release, nullptr);
  const bool done = spinUntil([&] {
    if (!release.done) {
      if (GdkFrameClock* clock = gtk_widget_get_frame_clock(widget.gobj()))
        gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_FLUSH_EVENTS);
    }
    return release.done;
  });
  if (!done) g_signal_remove_emission_hook(signal, hook);
  return done;
}

void holdKey(unsigned key) {
  XTestFakeKeyEvent(xDisplay(), XKeysymToKeycode(xDisplay(), key), True, CurrentTime);
  XFlush(xDisplay());
  settle();
}

void letGoOfKey(unsigned key) {
  XTestFakeKeyEvent(xDisplay(), XKeysymToKeycode(xDisplay(), key), False, CurrentTime);
  XFlush(xDisplay());
  settle();
}

void clickAt(Gtk::Widget& widget, double x, double y) {
  moveTo(widget, x, y);
  pressButton();
  releaseButton();
}

void typeChord(std::initializer_list<unsigned> keys) { typeChord(std::vector<unsigned>(keys)); }

void typeChord(const std::vector<unsigned>& keys) {
  Display* display = xDisplay();
  std::vector<KeyCode> codes;
  for (const unsigned key : keys) codes.push_back(XKeysymToKeycode(display, key));
  for (const KeyCode code : codes) XTestFakeKeyEvent(display, code, True, CurrentTime);
  for (auto it = codes.rbegin(); it != codes.rend(); ++it) XTestFakeKeyEvent(display, *it, False, CurrentTime);
  XFlush(display);
  settle();
}

void typeKey(unsigned key) {
  Display* display = xDisplay();
  const KeyCode code = XKeysymToKeycode(display, key);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XFlush(display);
  settle();
}

void dragFromTo(Gtk::Widget& from, double fx, double fy, Gtk::Widget& to, double tx, double ty) {
  moveTo(from, fx, fy);
  pressButton();
  moveTo(from, fx + 3, fy + 6);
  moveTo(from, fx + 5, fy + 12);
  moveTo(to, tx, ty - 2);
  moveTo(to, tx, ty);
  releaseButton();
}

}  // namespace velmora::testsupport
