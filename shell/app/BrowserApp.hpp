#pragma once

#include <gtkmm/application.h>

#include <memory>
#include <string_view>

#include "shell/app/AppLaunch.hpp"
#include "shell/app/ApplicationCommands.hpp"
#include "shell/app/BrowserWindows.hpp"
#include "shell/app/MainMenu.hpp"
#include "shell/app/QuitPath.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/run/Run.hpp"

namespace velmora::app {

// The application's lifecycle: the run's models (`run::Run`, made in launch order when the
// application starts), the launch, and the objects that keep the browser windows, answer the
// application's commands and quit. Main thread only.
class BrowserApp final {
 public:
  explicit BrowserApp(Gtk::Application& application);
  ~BrowserApp();
  BrowserApp(const BrowserApp&) = delete;
  BrowserApp& operator=(const BrowserApp&) = delete;

  // Installs the application's commands (its own and every feature's) and the windows' chords, then
  // starts the launch tail: the first windows open once the models have loaded. Once, from the
  // application's startup.
  void start();
  AppLaunch& course() { return launch_; }
  ApplicationCommands& commands() { return commands_; }
  void quit() { quit_.request(); }
  // The system ends the run (a signal it sent, named by `cause`): the quit, without questions.
  void endWithoutQuestions(std::string_view cause) { quit_.endWithoutQuestions(cause); }
  // A start with no addresses, here or handed over by another start.
  void activated();

  run::Run& run() { return *run_; }
  // The main menu every window's menu button shows.
  MainMenu& mainMenu() { return mainMenu_; }

 private:
  void installCommands();

  Gtk::Application& application_;
  // The run's engines and models, made in launch order before the launch starts.
  std::unique_ptr<run::Run> run_;
  MainMenu mainMenu_;
  BrowserWindows windows_;
  AppLaunch launch_;
  QuitPath quit_;
  ApplicationCommands commands_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::app
