#pragma once

#include <gtkmm/widget.h>

#include <cstdint>

// How the parts of a browser window that other folders build plug into it.
//
// Sidebar (shell/sidebar): the window makes the `sidebar::SidebarViewController` over its own model
// and the application's Nests, puts its `view()` on the left of the window, gives it the window's
// sidebar `PageControls` (buttons and address capsule) and sets its callbacks (select, close and
// new tab; folders; drops). Nothing more is needed of the sidebar.
//
// Command bar (shell/commandbar): the window holds one `CommandBarSlot`, empty until the maker of
// the window sets it with `BrowserViewController::setCommandBar`. The address capsules and "Edit
// address" open it for the tab on screen; a new window opened for a new tab opens it once when the
// window first shows; losing key status closes it, giving focus back. The slot owns its own panel
// and places it on the window's overlay (`BrowserViewController::overlay`), as
// `commandbar::CommandBarHost` does.
//
// Nests (shell/nests): the window holds one `NestSlot`, empty until the maker of the window sets it
// with `BrowserViewController::setNests`. A press on the sidebar's Nest header toggles the switcher;
// opening the command bar, hiding the sidebar and closing the window close an open Nest panel
// without giving focus back. The slot places its panels on the window's overlay.
//
// The browser's own pages (shell/history for the history page): the window holds one
// `InternalPageSlot` for the history page, empty until a feature sets it with
// `BrowserWindowController::setHistoryPage`. While the active tab shows history, the window puts the
// slot's `view()` on the page area's history layer and calls `showFor` with that tab each time the
// page area is brought up to date (a tab coming to the front, the tab turning to history); otherwise
// the view is taken out of the page area.
namespace velmora::window {

enum class CommandBarPurpose { newTab, thisTab };
enum class RestoresFocus { no, yes };

class CommandBarSlot {
 public:
  virtual ~CommandBarSlot() = default;
  virtual void open(CommandBarPurpose purpose) = 0;
  virtual void close(RestoresFocus restores) = 0;
  virtual bool isOpen() const = 0;
  // The bar's text field, which takes keyboard focus while the bar is open.
  virtual Gtk::Widget* field() = 0;
};

class InternalPageSlot {
 public:
  virtual ~InternalPageSlot() = default;
  // The page's view, made by the slot and living as long as it.
  virtual Gtk::Widget& view() = 0;
  // The tab whose page the view shows now.
  virtual void showFor(std::uint64_t tab) = 0;
};

class NestSlot {
 public:
  virtual ~NestSlot() = default;
  virtual void toggleSwitcher() = 0;
  virtual void closePanel() = 0;
};

}  // namespace velmora::window
