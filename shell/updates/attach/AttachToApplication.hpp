#pragma once

#include <gtkmm/application.h>

namespace velmora::run {
struct Run;
}

namespace velmora::updates {

// Once for the run: the updater's windows, which the application holds, and the command "Check for
// updates…" (app.check-for-updates), enabled while a check can start.
void attachToApplication(Gtk::Application& application, run::Run& run);

}  // namespace velmora::updates
