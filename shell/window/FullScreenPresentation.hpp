#pragma once

#include <gtkmm/overlay.h>

#include <functional>
#include <vector>

#include "shell/window/BrowserRootView.hpp"
#include "shell/window/WindowGeometry.hpp"

namespace velmora::window {

// While the page on screen shows an element in full screen, the window shows that page alone: the
// root view lays the page area over the whole window (no sidebar, top bar, find bar or loading
// bar), and the floating views that stand open on the window's overlay (panels, the command bar,
// the prompt, notices) step aside. Each comes back as it was when the page leaves full screen,
// whichever way it leaves. What opens while the page fills the screen shows over it: the user, or
// the page, asked for it then. Main thread only.
class FullScreenPresentation {
 public:
  struct Host {
    BrowserRootView& root;
    Gtk::Overlay& overlay;
    Gtk::Widget& pageArea;
    // Overlay views that stay as they are (the live region that speaks for the window).
    std::function<bool(const Gtk::Widget&)> stays;
    // The keyboard goes to the page when it was in a view that steps aside.
    std::function<void()> focusPage;
  };

  explicit FullScreenPresentation(Host host);
  FullScreenPresentation(const FullScreenPresentation&) = delete;
  FullScreenPresentation& operator=(const FullScreenPresentation&) = delete;

  void present(PagePresentation presentation);
  PagePresentation presentation() const { return host_.root.presentation(); }

 private:
  Host host_;
  // The overlay's views set aside, known only by address: one may have closed meanwhile.
  std::vector<const Gtk::Widget*> aside_;
};

}  // namespace velmora::window
