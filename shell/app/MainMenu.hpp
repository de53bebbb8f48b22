#pragma once

#include <giomm/menu.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/base/Tracker.hpp"
#include "shell/storage/Nest.hpp"

namespace velmora::nests {
class Nests;
}

namespace velmora::app {

// The application's main menu as one menu model, shown from a menu button in each window's bar
// (GNOME has no global menu bar). Items name "app." and "win." actions; an item whose action no
// one offers shows disabled, and GTK shows each item's chord from the application's accelerators.
// Built once per run; only the Nests menu and the reopen item's title change afterwards.
class MainMenu {
 public:
  MainMenu();
  MainMenu(const MainMenu&) = delete;
  MainMenu& operator=(const MainMenu&) = delete;

  Glib::RefPtr<Gio::MenuModel> model() const { return root_; }
  Glib::RefPtr<Gio::Menu> nestsMenu() const { return nests_; }
  // The Tabs menu's "Move to folder" and "Move to Nest" submenus, filled by the window the menu
  // opens from (WindowMenus::fillMoveMenus).
  Glib::RefPtr<Gio::Menu> moveToFolderMenu() const { return moveToFolder_; }
  Glib::RefPtr<Gio::Menu> moveToNestMenu() const { return moveToNest_; }

  // Rebuilds the Nests menu: one item per Nest (the first nine reach Alt+1 to Alt+9), then the
  // Nest commands.
  void fillNests(const std::vector<Nest>& nests);
  // Rebuilds the Nests menu now and after every change of the list.
  void followNests(const nests::Nests& nests);
  // Retitles the item of an action whose title follows the models ("Reopen closed window", "Exit
  // full screen", "Unpin tab", "Show sidebar"); nothing for another action.
  void retitle(const std::string& action, const std::string& title);
  // The Memory menu's figure item ("total / budget", no action) at its top and the rest offer's
  // item (action "app.rest-offered") right after "Rest tab", each shown only while there is one.
  void showMemory(const std::optional<std::string>& figure, const std::optional<std::string>& offer);

 private:
  // Finds the action's item under `menu` and keeps where it stands.
  bool remember(const Glib::RefPtr<Gio::Menu>& menu, const std::string& action);

  Glib::RefPtr<Gio::Menu> root_;
  Glib::RefPtr<Gio::Menu> nests_;
  Glib::RefPtr<Gio::Menu> memory_;
  Glib::RefPtr<Gio::Menu> moveToFolder_;
  Glib::RefPtr<Gio::Menu> moveToNest_;
  Glib::RefPtr<Gio::Menu> memoryRests_;
  std::optional<std::string> shownFigure_;
  std::optional<std::string> shownOffer_;
  // Where each retitled item stands: its section, its index there and its title now.
  struct Retitled {
    Glib::RefPtr<Gio::Menu> section;
    int index = 0;
    std::string title;
  };
  std::map<std::string, Retitled> retitled_;
  std::optional<base::Tracker> following_;
};

}  // namespace velmora::app
