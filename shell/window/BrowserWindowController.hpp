#pragma once

#include <gtkmm/application.h>

#include <functional>
#include <memory>

#include "shell/base/Tracker.hpp"
#include "shell/window/BrowserViewController.hpp"
#include "shell/window/BrowserWindow.hpp"

namespace velmora::window {

// One browser window: the toplevel and its view controller. Owns both; the application keeps the
// list of open controllers. The window's title follows the active tab's title ("Velmora" without
// one), and its actions ("win.…") carry the window's commands for the menus and the chords.
class BrowserWindowController {
 public:
  // Makes the window for the opening request, adds it to the application when one is given, and
  // shows it. One call from the application or a test.
  static std::unique_ptr<BrowserWindowController> open(Gtk::Application* application, WindowServices services,
                                                       WindowOpening opening);
  ~BrowserWindowController();
  BrowserWindowController(const BrowserWindowController&) = delete;
  BrowserWindowController& operator=(const BrowserWindowController&) = delete;

  // Set by the maker; they do nothing until set. `onClose` runs last when the window closes and may
  // free the controller.
  std::function<void()> onWillClose = [] {};
  std::function<void()> onClose = [] {};

  BrowserWindow& window() { return *window_; }
  BrowserViewController& browser() { return *browser_; }
  browser::BrowserModel& model() { return browser_->model(); }

  // Brings the window forward.
  void show();

 private:
  BrowserWindowController(WindowServices services, WindowOpening opening);
  void installActions();
  void applyTitle();
  bool closeRequested();

  std::unique_ptr<BrowserWindow> window_;
  std::shared_ptr<BrowserViewController> browser_;
  std::unique_ptr<base::Tracker> title_;
  sigc::connection activeChanged_;
  bool tornDown_ = false;
};

}  // namespace velmora::window
