#pragma once

#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/window.h>

#include <functional>

namespace velmora::kit {

// Watches a window's key presses and pointer presses in the capture phase, before any widget of it
// sees them. The controllers are added once and stay for the watch's life, acting only when their
// owner has something open: removing one from inside its own handler would leave GTK holding a
// controller that is gone. The window is held weakly.
class WindowCapture {
 public:
  struct Handlers {
    // Answers whether the key was taken (and so goes no further).
    std::function<bool(guint keyval, Gdk::ModifierType state)> key;
    // A press at a point in the window's coordinates; it goes on to its target.
    std::function<void(double x, double y)> press;
  };

  WindowCapture() = default;
  ~WindowCapture();
  WindowCapture(const WindowCapture&) = delete;
  WindowCapture& operator=(const WindowCapture&) = delete;

  // Watches the window that holds `widget`, the first time it is in one; later calls do nothing.
  void watch(Gtk::Widget& widget, Handlers handlers);
  // The watched window while it exists, else none.
  Gtk::Window* window() const { return windowObject_ != nullptr ? window_ : nullptr; }

 private:
  Gtk::Window* window_ = nullptr;
  // The window while it exists; cleared by GLib when it goes.
  GtkWindow* windowObject_ = nullptr;
  Glib::RefPtr<Gtk::EventControllerKey> keys_;
  Glib::RefPtr<Gtk::GestureClick> clicks_;
};

}  // namespace velmora::kit
