/*
 * Shows a native open dialog for one file and hands the answer to a callback from the main loop,
 * after the function has returned. The dialog is kept alive by its own response handler until
 * then.
 */
#include "shell/setup/views/ImportFileChooser.hpp"

#include <gio/gio.h>
#include <glib.h>
#include <glibmm/main.h>
#include <gtkmm/filechoosernative.h>
#include <gtkmm/filefilter.h>

#include <memory>

namespace velmora::setup {

void chooseImportFileOnDesktop(Gtk::Window& parent, const SetupWords::FilePanel& panel,
                               std::function<void(std::optional<std::filesystem::path>)> done) {
  auto chooser =
      Gtk::FileChooserNative::create(panel.message, parent, Gtk::FileChooser::Action::OPEN, "Import", "Cancel");
  chooser->set_modal(true);
  chooser->set_select_multiple(false);
  // With no extensions no filter is added, so the dialog does not narrow the files by name.
  if (!panel.extensions.empty()) {
    auto filter = Gtk::FileFilter::create();
    for (const std::string& extension : panel.extensions) filter->add_suffix(extension);
    chooser->add_filter(filter);
  }
  if (panel.startsInDownloads) {
    if (const char* downloads = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD)) {
      // The error code keeps a missing or unreadable folder from throwing; the dialog then opens
      // without a folder being set.
      std::error_code error;
      const std::filesystem::path resolved = std::filesystem::canonical(downloads, error);
      if (!error) chooser->set_current_folder(Gio::File::create_for_path(resolved.string()));
    }
  }
  // The chooser keeps itself until it answers.
  auto kept = std::make_shared<Glib::RefPtr<Gtk::FileChooserNative>>(chooser);
  // The handler holds a reference to the chooser that stores it, and this cycle keeps both alive.
  // Moving the reference out of the shared pointer breaks it.
  chooser->signal_response().connect([kept, done = std::move(done)](int response) {
    std::optional<std::filesystem::path> chosen;
    if (response == GTK_RESPONSE_ACCEPT) {
      if (auto file = (*kept)->get_file()) {
        // A file without a local path gives an empty string here and is answered like a cancel,
        // with nothing.
        const std::string path = file->get_path();
        if (!path.empty()) chosen = path;
      }
    }
    // Let go of the chooser a turn later, never from inside its own signal.
    Glib::signal_idle().connect_once([last = std::move(*kept)] {});
    done(std::move(chosen));
  });
  chooser->show();
}

}  // namespace velmora::setup
