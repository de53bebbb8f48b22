#pragma once

#include <gtkmm/applicationwindow.h>
#include <gtkmm/eventcontrollerkey.h>

#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "shell/base/Lifetime.hpp"
#include "shell/kit/MadeUpMotionFilter.hpp"

namespace velmora::window {

// The toplevel of one browser window: 1440 x 900 points when made, never smaller than 800 x 500,
// titled "Velmora" until a tab gives it a title. It stays in its application from the moment it is
// added until it is destroyed, also while it only hides. A key controller in the capture phase hands
// the tab and Nest chords (Ctrl+Tab, Ctrl+Shift+Tab, Alt+1 to Alt+9, Alt+Page Up and Alt+Page Down)
// to the window's actions before the focused widget sees them, so they work while a web page has
// focus. A chord whose action the window does not have, or has disabled, goes its normal way.
//
// Tab and Shift+Tab go round page and window in both directions: past the page's last link (or
// before its first) the keyboard goes to the window's controls, and from them into the page, where
// it lands on the page's first link (or its last going back).
class BrowserWindow : public Gtk::ApplicationWindow {
 public:
  BrowserWindow();
  ~BrowserWindow() override;

  // The content; it is given the window's minimum size.
  void setContent(Gtk::Widget& content);

  // Writes the title only when it differs from the current one.
  void applyTitle(std::string_view title);

  // Runs a routed chord's detailed action ("win.show-nest(3)"); answers whether the window had it
  // enabled. Key routing goes through here.
  bool routeAction(std::string_view detailedAction);

  // Whether the window is handling a key press now: a command run by a chord, not by a click on a
  // menu item, can tell from it (the memory panel takes the keyboard only when opened from a key).
  bool isHandlingKeyPress() const { return handlingKeyPress_; }
  // Brings the enablement of the window's actions up to date with its models before a key press is
  // matched against the chords. Keys typed in one burst (Ctrl+Tab, then Ctrl+F) can arrive before
  // the main-loop turn that would otherwise update it, and a chord would be judged by what the
  // window showed before the key ahead of it. The window's actions set it; unset, nothing is updated.
  void setBeforeChords(std::function<void()> update) { beforeChords_ = std::move(update); }

 private:
  bool keyPressed(guint keyval, guint keycode, Gdk::ModifierType state);
  // A Tab or Shift+Tab: whether it is handled here, none when it is no such key.
  std::optional<bool> tabPressed(guint keyval, Gdk::ModifierType state);

  Glib::RefPtr<Gtk::EventControllerKey> keys_;
  bool handlingKeyPress_ = false;
  sigc::connection keyPressEnd_;
  std::function<void()> beforeChords_;
  // The last Tab handed to a page (its time and key). When the page passes the keyboard on, the
  // engine moves the focus into the window and then hands the same press back to the window, which
  // would move the focus once more, past the control the page handed it to.
  std::optional<std::pair<guint32, guint>> tabInPage_;
  // A right-click on a tab's row, or a click on a button, released while the window was still
  // catching up with its press counts as the click it was.
  kit::MadeUpMotionFilter motionFilter_{*this};
  base::Lifetime lifetime_;
};

// Gives the application the accelerators of every chord of its windows and menus, and keeps the
// toolkit's own inspector keys from every window it will have.
void installChords(Gtk::Application& application);

}  // namespace velmora::window
