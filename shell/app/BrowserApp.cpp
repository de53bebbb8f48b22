/*
 * Builds the long-lived objects of the application, joins them through callbacks and starts the
 * launch. Commands reach the run, the windows and the quit path from here, while the windows
 * report back through hooks when they open, close or run out.
 */
#include "shell/app/BrowserApp.hpp"

#include "shell/app/ApplicationFeatures.hpp"
#include "shell/kit/InterfaceDirection.hpp"
#include "shell/window/BrowserWindow.hpp"
#include "shell/window/BrowserWindowController.hpp"

namespace velmora::app {

// Members are built in the order the class declares them. The hooks name commands_ and quit_,
// which come after run_ and windows_, so neither makeRun nor the BrowserWindows constructor may
// call them.
BrowserApp::BrowserApp(Gtk::Application& application)
    : application_(application),
      run_(run::makeRun(
          {.commandsChanged = [this] { commands_.validateCommands(); }, .quit = [this] { quit_.request(); }})),
      windows_(application, *run_, mainMenu_,
               {.commandsChanged = [this] { commands_.validateCommands(); },
                .noWindowLeft = [this] { quit_.noWindowLeft(); },
                .lastWindowClosing = [this] { return quit_.lastWindowClosing(); },
                .isQuitting = [this] { return quit_.isQuitting(); }}),
      launch_(windows_, run_->clock),
      quit_(application, *run_, windows_, launch_),
      commands_(application, *run_, mainMenu_, windows_, launch_) {}

// The sampler stops here, while every member still exists, before the commands and windows are
// destroyed ahead of the run.
BrowserApp::~BrowserApp() { run_->stopSampler(); }

void BrowserApp::start() {
  kit::keepInterfaceLeftToRight();
  installCommands();
  window::installChords(application_);
  // The launch comes last, so that the commands and chords are in place before its first window
  // opens.
  base::spawn(launch_.runTail(), lifetime_);
}

void BrowserApp::installCommands() {
  ApplicationCommands& commands = commands_;
  application_.add_action("quit", [this] { quit(); });
  application_.add_action("new-window", [&commands] { commands.newWindow(); });
  application_.add_action("reopen-closed-tab", [&commands] { commands.reopenLastClosed(); });
  application_.add_action("open-file", [&commands] { commands.chooseFiles(); });
  application_.add_action("about", [&commands] { commands.showAbout(); });
  // The History menu's recent pages name their address as the action's text.
  application_.add_action_with_parameter(
      "open-recent-page", Glib::VARIANT_TYPE_STRING, [&commands](const Glib::VariantBase& value) {
        // The text is a view into a temporary string that lives until this call ends, so
        // openRecentPage must copy whatever it keeps.
        commands.openRecentPage(Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(value).get().raw());
      });
  attachFeaturesToApplication(application_, *run_, mainMenu_);
  // Validation finds actions by name, so it has to follow the additions above.
  commands.validateCommands();
}

void BrowserApp::activated() {
  // Until the launch has happened, its own tail opens the first windows; opening one here as well
  // would add an extra.
  if (!launch_.hasLaunched()) return;
  if (auto* window = windows_.preferred()) {
    window->show();
    return;
  }
  launch_.openWindow(WindowRequest::startPage(), RestoredThen::nothing());
}

}  // namespace velmora::app
