#pragma once

#include <gtkmm/popover.h>
#include <gtkmm/window.h>

#include "shell/kit/WeakWidget.hpp"

namespace velmora::kit {

// Gives a window's keyboard back when one of its popover menus closes. GTK gives it back to the
// menu's button only when the menu closes on its first page: closed while a submenu shows (an item
// chosen there, or Escape), the menu leaves the window's focus on a widget inside the hidden menu,
// where no key reaches anything, not even the window's shortcuts, until a click. When that happens,
// the focus goes back to the widget that had it before the menu took it (the page, the address
// field), else to the menu's button, else to the window itself. Main thread; lives no longer than
// the window and the menu.
class MenuFocusReturn {
 public:
  MenuFocusReturn(Gtk::Window& window, Gtk::Popover& menu);
  ~MenuFocusReturn();
  MenuFocusReturn(const MenuFocusReturn&) = delete;
  MenuFocusReturn& operator=(const MenuFocusReturn&) = delete;

 private:
  void focusMoved();
  void menuClosed();
  bool inMenu(GtkWidget* widget) const;

  Gtk::Window& window_;
  Gtk::Popover& menu_;
  // The last focus outside the menu.
  WeakWidget before_;
  sigc::connection focusWatch_;
  sigc::connection closedWatch_;
};

}  // namespace velmora::kit
