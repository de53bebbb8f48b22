#pragma once

#include <gdkmm/toplevel.h>
#include <gtkmm/window.h>

#include <functional>
#include <vector>

namespace velmora::app {

// Whether a window counts as shown: on screen (mapped) and not minimised.
bool windowShown(bool mapped, Gdk::Toplevel::State state);

// Follows whether any of the browser windows is shown, and says so on every change. Main thread
// only; a window is followed from when it opens until it is forgotten or destroyed.
class WindowVisibility {
 public:
  explicit WindowVisibility(std::function<void(bool shown)> onChange) : onChange_(std::move(onChange)) {}
  ~WindowVisibility();
  WindowVisibility(const WindowVisibility&) = delete;
  WindowVisibility& operator=(const WindowVisibility&) = delete;

  void follow(Gtk::Window& window);
  void forget(Gtk::Window& window);
  bool isShown() const { return shown_; }

 private:
  struct Followed {
    Gtk::Window* window = nullptr;
    std::vector<sigc::connection> connections;
    // The window's surface exists from when it is realised; its state tells minimised.
    Glib::RefPtr<Gdk::Toplevel> toplevel;
    sigc::connection stateConnection;
  };
  void watchSurface(Followed& followed);
  void recompute();

  std::function<void(bool)> onChange_;
  std::vector<Followed> followed_;
  bool shown_ = false;
};

}  // namespace velmora::app
