#pragma once

#include <gtkmm/checkbutton.h>
#include <gtkmm/image.h>
#include <gtkmm/label.h>
#include <gtkmm/widget.h>

#include <functional>
#include <memory>
#include <optional>

#include "shell/base/Clock.hpp"
#include "shell/browser/PageRequestPrompts.hpp"
#include "shell/kit/FillView.hpp"
#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/ShapeFollowing.hpp"
#include "shell/kit/TextButton.hpp"
#include "shell/requests/PromptCardLayout.hpp"

namespace velmora::requests {

// The small card that asks whether a site may use the camera or microphone: a symbol tile, the
// sentence naming the site, a box to remember the answer, Deny and Allow. It decides nothing: it
// shows the active tab's first waiting request and reports the answer. Presses within half a second
// of a new request are ignored, so a click meant for the page does not answer it; Escape denies at
// once. Its frames come from `promptCardFrames`; Tab moves around its three controls and then on
// through the window, wrapping round when nothing else in the window takes the focus. Assistive
// technologies meet it as a group named by the words' `name`.
class PermissionPromptView : private kit::KitClassInit, public Gtk::Widget, public kit::ShapeFollowing {
 public:
  explicit PermissionPromptView(const base::Clock& clock, kit::Shape shape = kit::Shape::rounded);
  ~PermissionPromptView() override;

  std::function<void(const std::shared_ptr<browser::PermissionRequest>&, browser::PermissionAnswer,
                     browser::RememberChoice)>
      onAnswer;

  // Shows the prompt; true when its request is not the one already on show.
  bool show(const browser::PermissionPrompt& prompt);
  // Allow or Deny pressed (the guard applies); Escape denies without it.
  void press(browser::PermissionAnswer answer);
  void escape();

  void follow(kit::Shape shape) override;

  // The parts, for the window and for tests.
  Gtk::CheckButton& rememberBox() { return remember_; }
  const Gtk::Label& sentence() const { return sentence_; }
  kit::TextButton& denyButton() { return deny_; }
  kit::TextButton& allowButton() { return allow_; }
  const Gtk::Image& symbol() const { return symbol_; }
  // The symbol shown: "video" or "mic".
  const std::string& symbolName() const { return symbolName_; }
  int headingLines() const { return headingLines_; }
  PromptCardFrames frames() const;

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override { return Gtk::SizeRequestMode::CONSTANT_SIZE; }
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural, int& minimumBaseline,
                     int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  void answer(browser::PermissionAnswer answer);
  void setRememberTitle(const std::string& title);
  // Tab from the control at a ring position.
  void tabFrom(int position, bool backwards);
  Gtk::Widget& ringControl(int position);

  const base::Clock& clock_;
  kit::FillView panel_;
  kit::FillView tile_;
  Gtk::Image symbol_;
  Gtk::Label sentence_;
  Gtk::CheckButton remember_;
  Gtk::Label rememberTitle_;
  kit::TextButton deny_;
  kit::TextButton allow_;
  std::string symbolName_;
  int headingLines_ = 1;
  std::weak_ptr<browser::PermissionRequest> shown_;
  std::chrono::nanoseconds shownAt_{};
  std::optional<velmora_interface::PromptWordsRecord> words_;
};

}  // namespace velmora::requests
