#pragma once

#include <gtkmm/overlay.h>

#include <functional>
#include <memory>
#include <vector>

#include "shell/base/Lifetime.hpp"
#include "shell/kit/FloatingPanel.hpp"
#include "shell/kit/WindowCapture.hpp"

namespace velmora::kit {

// Whether keyboard focus was inside a panel when it closed.
enum class HadFocus { no, yes };

// Where one kind of floating panel rises in a window: from the bottom-left corner of the page area,
// `leading` points in from its leading edge, 8 above its bottom and at least 8 below its top, over
// the window's overlay. It holds the panel on screen and the ones still fading out. With a closer
// it also watches the window (capture phase): Escape without modifiers closes the panel and is
// swallowed; a click outside it closes it and goes on to its target, except a click on the panel's
// own toggle, which toggles it itself.
class PanelSpot {
 public:
  struct Closing {
    std::function<void()> close;
    // The widget that opens and closes this panel (the sidebar's meter or Downloads row), or none.
    std::function<Gtk::Widget*()> toggle = [] { return nullptr; };
  };

  PanelSpot(Gtk::Overlay& overlay, Gtk::Widget& pageArea, double leading);
  ~PanelSpot();
  PanelSpot(const PanelSpot&) = delete;
  PanelSpot& operator=(const PanelSpot&) = delete;

  // Watches the window for Escape and clicks while a panel shows.
  void watch(Closing closing);
  void open(std::unique_ptr<FloatingPanel> panel, Animated animated);
  // Lets the panel go (fading when animated) and answers whether focus was inside it.
  HadFocus close(Animated animated);

  FloatingPanel* panel() const { return panel_.get(); }
  std::size_t leavingCount() const { return leaving_.size(); }

 private:
  bool place(Gtk::Widget* child, Gdk::Rectangle& allocation);
  void install();
  bool keyPressed(guint keyval, Gdk::ModifierType state);
  void pressed(double x, double y);

  Gtk::Overlay& overlay_;
  Gtk::Widget& pageArea_;
  double leading_;
  std::unique_ptr<FloatingPanel> panel_;
  std::vector<std::unique_ptr<FloatingPanel>> leaving_;
  sigc::connection placing_;
  std::optional<Closing> closing_;
  WindowCapture capture_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::kit
