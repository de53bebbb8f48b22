#pragma once

#include <giomm/menu.h>
#include <gtkmm/window.h>

#include <functional>
#include <optional>
#include <string>

#include "shell/base/Lifetime.hpp"
#include "shell/browser/BrowserModel.hpp"
#include "shell/sidebar/SidebarNests.hpp"

namespace velmora::window {

// Moving a tab of one window into a folder or to another Nest: the "Move to folder" and "Move to
// Nest" menus that the sidebar's tab menu and the main menu share, and the move to a Nest itself.
// Main thread only.
class TabMoves {
 public:
  // What it needs of the window.
  struct Host {
    // The Nests the window was made with, none when it offers no Nests.
    const sidebar::SidebarNests* nests = nullptr;
    // The window, whose folder action shows which folder holds the tab.
    std::function<Gtk::Window*()> toplevel;
    // Marks the tab's own Nest in the sidebar's "Move to Nest" menu.
    std::function<void(browser::TabId, const std::string&)> markNestOfTab;
    // Brings the page area in step with the active tab.
    std::function<void()> showActivePage;
    std::function<void()> focusPage;
  };

  TabMoves(browser::BrowserModel& model, Host host);
  TabMoves(const TabMoves&) = delete;
  TabMoves& operator=(const TabMoves&) = delete;

  // Fills a "Move to folder" menu for the tab: the folders of the list on screen with the tab's own
  // marked, "New folder", and "Remove from folder" for a tab in a folder. No tab: the menu stays
  // empty.
  void fillFolderMenu(Gio::Menu& menu, std::optional<browser::TabId> tab);
  // The sidebar tab menu's "Move to folder" submenu, filled as above.
  Glib::RefPtr<Gio::MenuModel> folderSubmenu(browser::TabId tab);
  // The sidebar tab menu's "Move to Nest" submenu: every Nest in list order, the tab's own marked;
  // empty for a pinned tab or with a single Nest.
  Glib::RefPtr<Gio::MenuModel> nestSubmenu(browser::TabId tab);
  // Moves the tab to a Nest the application knows; its page loads again when the login group
  // changes. Logs the move; the tab that was in front keeps the focus on its page.
  void moveTabToNest(browser::TabId tab, const std::string& nest);

 private:
  browser::BrowserModel& model_;
  Host host_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::window
