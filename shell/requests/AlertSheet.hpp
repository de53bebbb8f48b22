#pragma once

#include <gtkmm/button.h>
#include <gtkmm/window.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/requests/WindowSheets.hpp"

namespace velmora::requests {

// A question of the window's own as a sheet: a message, an explaining line and buttons, the first
// the default. A modal window of our own transient for the browser window (GTK 4.8 has no alert),
// attached to the window's sheets while it shows. Ends once: by a button, by Escape or the window
// manager's close (no button), or withdrawn by its owner (no button).
class AlertSheet {
 public:
  struct Texts {
    std::string message;
    std::string information;
    // In order; the first is the default unless `defaultButton` names another.
    std::vector<std::string> buttons;
    // A control of the question's own between the texts and the buttons (the sheet holds it from
    // then on), and whether the default button destroys something.
    Gtk::Widget* accessory = nullptr;
    enum class Default { suggested, destructive } firstButton = Default::suggested;
    // The button that has the keyboard when the sheet shows, which Return and Space press: the first,
    // unless the first loses something the question is about and a safe answer is the default.
    std::size_t defaultButton = 0;
  };
  // The index of the button that ended the sheet; none for Escape, a close or a withdrawal.
  using Completion = std::function<void(std::optional<std::size_t> button)>;

  explicit AlertSheet(Texts texts);
  ~AlertSheet();
  AlertSheet(const AlertSheet&) = delete;
  AlertSheet& operator=(const AlertSheet&) = delete;

  void show(Gtk::Window& parent, Completion done);
  // With no window to attach to (the application's own question when no browser window is open),
  // the alert stands on its own, modal to the application.
  void showAlone(Completion done);
  // Brings a shown alert to the front again.
  void present();
  void withdraw();
  bool isShown() const { return shown_ && !ended_; }

  // For tests: the dialog window and its buttons, in the order given.
  Gtk::Window& window() { return window_; }
  const std::vector<Gtk::Button*>& buttons() const { return buttons_; }

 private:
  void end(std::optional<std::size_t> button);

  Gtk::Window window_;
  std::vector<Gtk::Button*> buttons_;
  std::unique_ptr<WindowSheets::Attachment> attachment_;
  Completion done_;
  bool shown_ = false;
  bool ended_ = false;
};

}  // namespace velmora::requests
