#pragma once

#include <gtkmm/application.h>

#include "shell/app/MainMenu.hpp"

namespace velmora::run {
struct Run;
}

namespace velmora::app {

// Attaches every feature's application commands ("app.…") once for the run: each feature's own
// attach function adds its actions and follows their enablement itself. The main menu is the one the
// windows show.
void attachFeaturesToApplication(Gtk::Application& application, run::Run& run, MainMenu& menu);

}  // namespace velmora::app
