#pragma once

#include <gtkmm/eventcontrollerkey.h>
#include <gtkmm/gestureclick.h>
#include <gtkmm/overlay.h>

#include <functional>
#include <memory>
#include <vector>

#include "shell/base/Lifetime.hpp"
#include "shell/nests/views/NestPanelView.hpp"
#include "shell/requests/WindowSheets.hpp"

namespace velmora::nests {

// How a closing panel treats the keyboard focus it took.
enum class FocusReturn { no, yes };

// Shows a window's one floating Nest panel over its content, under the sidebar's Nest header, and
// closes it on Escape or on a press anywhere else in the window (the press still reaches what is
// under it). It remembers where the keyboard focus was before the first panel opened and gives it
// back when asked to. While a panel shows, the window counts it as open, so that a notice nobody
// asked for waits for it instead of taking its keys.
class NestPanelHost {
 public:
  explicit NestPanelHost(Gtk::Overlay& container);
  ~NestPanelHost();
  NestPanelHost(const NestPanelHost&) = delete;
  NestPanelHost& operator=(const NestPanelHost&) = delete;

  // Runs after every close that removed a panel.
  std::function<void()> onClose = [] {};

  // Shows the panel, replacing one that shows; `keepsOpen` answers, for a press at a point in window
  // coordinates, whether the panel stays (a press on the Nest header toggles the switcher itself).
  void show(std::unique_ptr<NestPanelView> panel, Gtk::Widget* anchor,
            std::function<bool(double x, double y)> keepsOpen);
  void close(FocusReturn focus);

  NestPanelView* panel() const { return panel_.get(); }

  // What the window's event monitor does with a key or a press; answers whether it swallowed it.
  bool handleKey(guint keyval, Gdk::ModifierType state);
  void handlePress(double windowX, double windowY);

 private:
  struct FocusMemory;
  void installMonitor();
  void removeMonitor();
  // Whether the desktop lets panels fade (its animations setting).
  bool animates() const;
  // Fades a panel that left the host out, then takes it off the overlay.
  void fadeOut(std::unique_ptr<NestPanelView> panel);

  Gtk::Overlay& container_;
  std::unique_ptr<NestPanelView> panel_;
  // Panels that fade out; each goes when its fade ends.
  std::vector<std::unique_ptr<NestPanelView>> leaving_;
  base::Lifetime lifetime_;
  std::unique_ptr<FocusMemory> focusBefore_;
  std::unique_ptr<requests::WindowSheets::Attachment> openMark_;
  std::function<bool(double, double)> keepsOpen_ = [](double, double) { return false; };
  Gtk::Widget* monitored_ = nullptr;
  Glib::RefPtr<Gtk::EventControllerKey> keys_;
  Glib::RefPtr<Gtk::GestureClick> presses_;
  sigc::connection keysConnection_;
  sigc::connection pressesConnection_;
};

}  // namespace velmora::nests
