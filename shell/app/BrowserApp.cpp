#include "shell/app/BrowserApp.hpp"

#include "shell/window/BrowserWindowController.hpp"

namespace velmora::app {

BrowserApp::BrowserApp(Gtk::Application& application)
    : run_(run::makeRun(
          {.commandsChanged = [this] { commands_.validateCommands(); }, .quit = [this] { quit_.request(); }})),
      windows_(application, *run_, mainMenu_,
               {.commandsChanged = [this] { commands_.validateCommands(); },
                .noWindowLeft = [this] { quit_.noWindowLeft(); },
                .isQuitting = [this] { return quit_.isQuitting(); }}),
      launch_(windows_, run_->clock),
      quit_(application, *run_, windows_, launch_),
      commands_(application, *run_, mainMenu_, windows_, launch_) {}

BrowserApp::~BrowserApp() { run_->stopSampler(); }

void BrowserApp::launch() { base::spawn(launch_.runTail(), lifetime_); }

void BrowserApp::activated() {
  if (!launch_.hasLaunched()) return;
  if (auto* window = windows_.preferred()) {
    window->show();
    return;
  }
  launch_.openWindow(WindowRequest::startPage(), RestoredThen::nothing());
}

}  // namespace velmora::app
