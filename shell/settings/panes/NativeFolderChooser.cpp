/*
 * Wraps GTK's callback-driven folder dialog as a task that can be awaited. The response handler
 * stores the folder in a shared Answer and finishes its completion, which lets chooseFolder() go
 * on and return it. Any response but ACCEPT leaves the folder empty.
 */
#include "shell/settings/panes/NativeFolderChooser.hpp"

#include <giomm/file.h>
#include <gtkmm/dialog.h>
#include <gtkmm/filechoosernative.h>

#include <memory>

#include "shell/base/Completion.hpp"

namespace velmora::settings {

base::Task<std::optional<std::filesystem::path>> NativeFolderChooser::chooseFolder(Gtk::Window& parent,
                                                                                   std::filesystem::path start) {
  auto chooser = Gtk::FileChooserNative::create("Save downloads to", parent, Gtk::FileChooser::Action::SELECT_FOLDER,
                                                "Choose", "Cancel");
  chooser->set_modal(true);
  chooser->set_create_folders(true);
  // With the error_code overload a failing check gives false instead of throwing, and the dialog
  // then opens without a folder set here.
  std::error_code error;
  if (!start.empty() && std::filesystem::is_directory(start, error))
    chooser->set_current_folder(Gio::File::create_for_path(start.string()));

  struct Answer {
    base::Completion done;
    std::optional<std::filesystem::path> folder;
  };
  auto answer = std::make_shared<Answer>();
  // A plain pointer, because a RefPtr captured in the chooser's own signal handler would keep the
  // chooser alive in a cycle.
  Gtk::FileChooserNative* shown = chooser.get();
  chooser->signal_response().connect([answer, shown](int response) {
    if (response == static_cast<int>(Gtk::ResponseType::ACCEPT)) {
      // A choice with no local path counts as none.
      if (auto file = shown->get_file(); file && !file->get_path().empty()) answer->folder = file->get_path();
    }
    answer->done.finish();
  });
  chooser->show();
  // The chooser is held until it answers; a task dropped meanwhile (its pane gone) takes it away.
  co_await answer->done;
  co_return answer->folder;
}

}  // namespace velmora::settings
