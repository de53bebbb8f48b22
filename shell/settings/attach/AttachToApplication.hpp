#pragma once

#include <giomm/menumodel.h>
#include <gtkmm/application.h>

#include <functional>

namespace velmora::run {
struct Run;
}

namespace velmora::settings {

class DefaultBrowserState;

// What the application lends the settings window besides the run's models.
struct ApplicationParts {
  // The main menu, whose items the Shortcuts pane reads.
  Glib::RefPtr<Gio::MenuModel> mainMenu;
  // The default-browser state; none leaves the General pane without its row.
  DefaultBrowserState* defaultBrowser = nullptr;
  // Whether an import from another browser may start now; none keeps the import buttons disabled.
  std::function<bool()> importsMayStart;
};

// The program's settings window and the commands that open it, kept for the run:
// "app.show-settings" brings the window forward on the pane it shows (a new window on the last
// pane), "app.set-budget" on the Memory pane with the keyboard on the budget.
void attachToApplication(Gtk::Application& application, run::Run& run, ApplicationParts parts);

}  // namespace velmora::settings
