#pragma once

#include <functional>
#include <optional>
#include <string>

#include "shell/app/MoveMenus.hpp"
#include "shell/app/WindowCommands.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/nests/Nests.hpp"
#include "shell/sidebar/PinnedTabs.hpp"
#include "shell/window/BrowserWindowController.hpp"

namespace velmora::app {

// A browser window's menu commands on tabs, pages and the window that the window itself does not
// offer yet, and the enabled state of every window command, recomputed whenever what it reads of
// the window's model changes and checked again by each handler before it acts. The tab commands act
// on the active tab of the Nest on screen.
class WindowMenus {
 public:
  struct Services {
    nests::Nests* nests = nullptr;
    sidebar::PinnedTabs* pinnedTabs = nullptr;
    // Whether the content-blocking lists are in place (read under observation); without them a
    // page has no blockers to go without.
    std::function<bool()> contentBlockersReady = [] { return false; };
  };

  WindowMenus(window::BrowserWindowController& controller, Services services);
  ~WindowMenus();
  WindowMenus(const WindowMenus&) = delete;
  WindowMenus& operator=(const WindowMenus&) = delete;

  // The facts about the tab, or about the active tab without one.
  WindowFacts facts(std::optional<browser::TabId> about = std::nullopt) const;
  // Whether a sidebar tab menu's item may act on the tab now: the same rules as the window's menus.
  bool allowsTabItem(sidebar::TabMenuItem item, browser::TabId tab) const;
  // Enables each command's action as the facts allow now.
  void refresh();
  // Fills the main menu's "Move to folder" and "Move to Nest" submenus for the active tab and
  // marks the folder and Nest that hold it.
  void fillMoveMenus(Gio::Menu& folders, Gio::Menu& nests);

 private:
  void install();
  bool allowed(WindowCommand command) const { return validateWindowCommand(command, facts()).enabled; }
  void closeTab();
  void closeOtherTabs();
  void copyAddress();
  void duplicateTab();
  void wakeAllTabs();
  void pinTab();
  void zoom(velmora_interface::ZoomDirection direction);
  void installMoves();
  // A folder named "New folder" with the tab inside (or empty in the Nest on screen), then its name
  // typed in the sidebar when the sidebar shows.
  void newFolder(std::optional<browser::TabId> tab);

  window::BrowserWindowController& controller_;
  Services services_;
  std::optional<base::Tracker> tracker_;
  sigc::connection fullScreen_;
  sigc::connection sheetsEnded_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::app
