#pragma once

#include <gtkmm/checkbutton.h>
#include <gtkmm/entry.h>
#include <gtkmm/passwordentry.h>
#include <gtkmm/window.h>

#include <functional>
#include <memory>
#include <optional>

#include "shell/browser/PageRequestPrompts.hpp"
#include "shell/requests/SheetAnswer.hpp"
#include "shell/requests/WindowSheets.hpp"

namespace velmora::requests {

// A page's question as a modal dialog of our own over the browser window (GTK 4.8 has no alert
// of its own): the words come from the core, the buttons give the answer. Ends once: by a button,
// by Escape, by the window manager's close, or withdrawn by the window without an answer. Attached to
// the window's sheets while it shows.
class PageDialogSheet {
 public:
  // No answer: the sheet was withdrawn. `block`: the block box was ticked.
  using Completion = std::function<void(std::optional<browser::PageDialog::Answer>, browser::DialogBlock block)>;

  explicit PageDialogSheet(const browser::PageDialogPrompt& prompt);
  ~PageDialogSheet();
  PageDialogSheet(const PageDialogSheet&) = delete;
  PageDialogSheet& operator=(const PageDialogSheet&) = delete;

  const std::shared_ptr<browser::PageDialog>& dialog() const { return dialog_; }
  void show(Gtk::Window& parent, Completion done);
  void withdraw();

  // For tests: the dialog window, its text field and a press of the first button or another end.
  Gtk::Window& window() { return window_; }
  Gtk::Entry* field() { return field_.get(); }
  Gtk::PasswordEntry* password() { return password_.get(); }
  Gtk::CheckButton* blockBox() { return block_.get(); }
  void end(SheetEnding ending);

 private:
  std::shared_ptr<browser::PageDialog> dialog_;
  Gtk::Window window_;
  std::unique_ptr<Gtk::Entry> field_;
  std::unique_ptr<Gtk::PasswordEntry> password_;
  std::unique_ptr<Gtk::CheckButton> block_;
  std::unique_ptr<WindowSheets::Attachment> attachment_;
  Completion done_;
  bool ended_ = false;
};

}  // namespace velmora::requests
