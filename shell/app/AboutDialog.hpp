#pragma once

#include <gtkmm/aboutdialog.h>
#include <gtkmm/window.h>

#include "shell/base/ProgramVersion.hpp"

namespace velmora::app {

// "About Velmora": the program's name, the version the user has (the run's, as the Updates card
// shows it) and a line on what it is. In front of `parent` when there is one; it frees itself once
// closed. Answers the dialog on screen.
Gtk::AboutDialog& showAboutDialog(const base::ProgramVersion& version, Gtk::Window* parent);

}  // namespace velmora::app
