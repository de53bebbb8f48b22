#pragma once

#include <gtkmm/box.h>
#include <gtkmm/button.h>
#include <gtkmm/checkbutton.h>
#include <gtkmm/label.h>

#include <functional>
#include <memory>

#include "shell/base/Clock.hpp"
#include "shell/browser/PageRequestPrompts.hpp"

namespace velmora::requests {

// The small card that asks whether a site may use the camera or microphone. It decides nothing:
// it shows the active tab's first waiting request and reports the answer. Presses within half a
// second of a new request are ignored, so a click meant for the page does not answer it; Escape
// denies at once.
class PermissionPromptView : public Gtk::Box {
 public:
  explicit PermissionPromptView(const base::Clock& clock);

  std::function<void(const std::shared_ptr<browser::PermissionRequest>&, browser::PermissionAnswer,
                     browser::RememberChoice)>
      onAnswer;

  // Shows the prompt; true when its request is not the one already on show.
  bool show(const browser::PermissionPrompt& prompt);
  // Allow or Deny pressed (the guard applies); Escape denies without it.
  void press(browser::PermissionAnswer answer);
  void escape();

  Gtk::CheckButton& rememberBox() { return remember_; }
  const Gtk::Label& sentence() const { return sentence_; }

 private:
  void answer(browser::PermissionAnswer answer);

  const base::Clock& clock_;
  Gtk::Label sentence_;
  Gtk::CheckButton remember_;
  Gtk::Button deny_;
  Gtk::Button allow_;
  std::weak_ptr<browser::PermissionRequest> shown_;
  std::chrono::nanoseconds shownAt_{};
  std::optional<velmora_interface::PromptWordsRecord> words_;
};

}  // namespace velmora::requests
