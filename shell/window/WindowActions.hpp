#pragma once

#include <giomm/simpleaction.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/base/Tracker.hpp"
#include "shell/browser/TabCounters.hpp"
#include "shell/sidebar/SidebarMenus.hpp"
#include "shell/window/MoveMenus.hpp"
#include "shell/window/WindowCommandTable.hpp"

namespace velmora::window {

class BrowserWindow;
class BrowserViewController;

// The actions of one browser window ("win.…"), each a command of the window command table,
// registered by whoever carries it out: the window itself, or a feature when it attaches to the
// window. The commands the window validates are enabled as `validateWindowCommand` allows for the
// window's facts, recomputed whenever what the facts read changes, and checked again before their
// handler runs, since a menu can stay open or a key come while the models change. The sidebar's tab
// menus follow the same rules for the tab they open on. The tab commands act on the active tab of
// the Nest on screen.
class WindowActions {
 public:
  // What the window's facts read of the features attached to it; unset, the window has the Nests it
  // was made with (none without them) and no content blockers. A feature sets its part when it attaches and then calls
  // `refresh`.
  struct Sources {
    // The Nests in list order (read under observation).
    std::function<std::vector<NestChoice>()> nests = [] { return std::vector<NestChoice>{}; };
    std::function<bool()> nestsEditable = [] { return false; };
    // Whether the content-blocking lists are in place; without them a page has no blockers to go
    // without.
    std::function<bool()> contentBlockersReady = [] { return false; };
  };

  WindowActions(BrowserWindow& window, BrowserViewController& browser);
  ~WindowActions();
  WindowActions(const WindowActions&) = delete;
  WindowActions& operator=(const WindowActions&) = delete;

  // Registers the handler of a command of the table as the window's action "win.<action>", enabled
  // as the table's row says. An action not in the table is refused, and a command registered twice
  // keeps its first handler; both are logged.
  void add(std::string_view action, std::function<void()> run);
  // Registers an action of the table that carries a parameter or a state; its maker enables it.
  void add(const Glib::RefPtr<Gio::SimpleAction>& action);

  Sources& sources() { return sources_; }
  // Follows the sources as they are now: after a feature set its part of them.
  void sourcesChanged();

  // The facts about the tab, or about the active tab without one.
  WindowFacts facts(std::optional<browser::TabId> about = std::nullopt) const;
  // Whether the command may act now, on the active tab.
  bool allows(WindowCommand command) const { return validateWindowCommand(command, facts()).enabled; }
  // Whether a sidebar tab menu's item may act on the tab now, and what it reads: the same rules as the
  // window's menus ("Unpin tab" on a pinned tab).
  sidebar::TabItemState tabItemState(sidebar::TabMenuItem item, browser::TabId tab) const;
  // Enables each validated action as the facts allow now.
  void refresh();

 private:
  bool admits(std::string_view action) const;

  BrowserWindow& window_;
  BrowserViewController& browser_;
  Sources sources_;
  // The validated actions with their command.
  std::vector<std::pair<std::string, WindowCommand>> validated_;
  std::optional<base::Tracker> tracker_;
  sigc::connection fullScreen_;
  sigc::connection sheetsEnded_;
};

}  // namespace velmora::window
