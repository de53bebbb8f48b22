#pragma once

#include <giomm/menu.h>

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

  // Rebuilds the Nests menu: one item per Nest (the first nine reach Alt+1 to Alt+9), then the
  // Nest commands.
  void fillNests(const std::vector<Nest>& nests);
  // Rebuilds the Nests menu now and after every change of the list.
  void followNests(const nests::Nests& nests);
  // Retitles the reopen item ("Reopen closed tab" or "Reopen closed window").
  void setReopenTitle(const std::string& title);

 private:
  Glib::RefPtr<Gio::Menu> root_;
  Glib::RefPtr<Gio::Menu> nests_;
  Glib::RefPtr<Gio::Menu> reopenSection_;
  std::string reopenTitle_;
  std::optional<base::Tracker> following_;
};

}  // namespace velmora::app
