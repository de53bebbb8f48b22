#pragma once

#include <gtkmm/application.h>

namespace velmora::run {
struct Run;
}

namespace velmora::connections {

// Once for the run: the command "Connections" (app.show-connections), which opens the program's one
// Connections window over the run's traffic log.
void attachToApplication(Gtk::Application& application, run::Run& run);

}  // namespace velmora::connections
