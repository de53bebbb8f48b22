/*
 * Shows the platform's save dialog and waits for the answer as a coroutine. The response handler
 * stores the chosen path in a shared `Answer` and finishes its completion, on which the task
 * waits; any response but accept leaves the path unset.
 */
#include "shell/window/NativePageSavePanels.hpp"

#include <gtkmm/filechoosernative.h>
#include <gtkmm/filefilter.h>

#include <memory>

#include "shell/base/Completion.hpp"

namespace velmora::window {

base::Task<std::optional<std::filesystem::path>> NativePageSavePanels::chooseFile(Gtk::Window& parent,
                                                                                  std::string proposedName) {
  auto chooser =
      Gtk::FileChooserNative::create("Save page as", parent, Gtk::FileChooser::Action::SAVE, "Save", "Cancel");
  chooser->set_modal(true);
  chooser->set_create_folders(true);
  auto archives = Gtk::FileFilter::create();
  archives->set_name("Web archive");
  archives->add_pattern("*.mhtml");
  archives->add_mime_type("multipart/related");
  chooser->add_filter(archives);
  chooser->set_current_name(proposedName);

  struct Answer {
    base::Completion done;
    std::optional<std::filesystem::path> file;
  };
  // Shared with the handler, so it stays valid there even if the task's frame is gone.
  auto answer = std::make_shared<Answer>();
  // A plain pointer, because a counted reference held by the chooser's own signal would keep the
  // chooser alive.
  Gtk::FileChooserNative* shown = chooser.get();
  chooser->signal_response().connect([answer, shown](int response) {
    if (response == static_cast<int>(Gtk::ResponseType::ACCEPT)) {
      // A chosen file that has no local path counts as no choice.
      if (auto file = shown->get_file(); file && !file->get_path().empty()) answer->file = file->get_path();
    }
    answer->done.finish();
  });
  chooser->show();
  // The chooser is held until it answers; a task dropped meanwhile (its window closed) takes it away.
  co_await answer->done;
  co_return answer->file;
}

}  // namespace velmora::window
