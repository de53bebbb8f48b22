/*
 * Builds a new About dialog on each call and shows it; closing hides it, and hiding frees it.
 */
#include "shell/app/AboutDialog.hpp"

#include <glibmm/main.h>

namespace velmora::app {

Gtk::AboutDialog& showAboutDialog(const base::ProgramVersion& version, Gtk::Window* parent) {
  auto* dialog = new Gtk::AboutDialog();
  dialog->set_program_name("Velmora");
  dialog->set_version(version.display);
  dialog->set_comments("A web browser with its tabs in a sidebar, in Nests.");
  dialog->set_hide_on_close(true);
  if (parent != nullptr) dialog->set_transient_for(*parent);
  // The delete waits for an idle callback because the dialog is still emitting its hide signal
  // when this handler runs.
  dialog->signal_hide().connect([dialog] { Glib::signal_idle().connect_once([dialog] { delete dialog; }); });
  dialog->present();
  return *dialog;
}

}  // namespace velmora::app
