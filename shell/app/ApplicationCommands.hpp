#pragma once

#include <gtkmm/application.h>

#include <string>
#include <string_view>
#include <vector>

#include "shell/app/AppLaunch.hpp"
#include "shell/app/BrowserWindows.hpp"
#include "shell/app/CommandValidation.hpp"
#include "shell/app/MainMenu.hpp"
#include "shell/run/Run.hpp"

namespace velmora::app {

// The application's own commands ("app.…": new window, reopen, open file, about, a recent page),
// their enablement and the main menu's titles that follow the models. Main thread only.
class ApplicationCommands {
 public:
  ApplicationCommands(Gtk::Application& application, run::Run& run, MainMenu& menu, BrowserWindows& windows,
                      AppLaunch& launch);
  ApplicationCommands(const ApplicationCommands&) = delete;
  ApplicationCommands& operator=(const ApplicationCommands&) = delete;

  void newWindow();
  // "Open file…": picks files and opens those the browser shows.
  void chooseFiles();
  void openChosenFiles(const std::vector<std::string>& uris);
  void showAbout();
  // A recent page's item: its address opens in the preferred window, or a new one.
  void openRecentPage(std::string_view text);
  // Enables the application's commands and titles the reopen item for the models as they are now;
  // run before a menu shows and after each change the commands depend on.
  void validateCommands();
  void reopenLastClosed();

 private:
  CommandFacts commandFacts() const;
  // The Memory menu's figure and rest-offer items, as the latest sample and the offers stand.
  void refreshMemoryMenu();

  Gtk::Application& application_;
  run::Run& run_;
  MainMenu& menu_;
  BrowserWindows& windows_;
  AppLaunch& launch_;
};

}  // namespace velmora::app
