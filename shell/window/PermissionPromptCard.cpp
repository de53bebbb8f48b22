#include "shell/window/PermissionPromptCard.hpp"

#include <cmath>

#include "shell/kit/ChildPlacement.hpp"
#include "shell/window/Placement.hpp"
#include "shell/window/PromptPlacement.hpp"

namespace velmora::window {

PermissionPromptCard::PermissionPromptCard(browser::BrowserModel& model, Gtk::Overlay& overlay, Host host)
    : model_(model), overlay_(overlay), host_(std::move(host)) {}

PermissionPromptCard::~PermissionPromptCard() { position_.disconnect(); }

void PermissionPromptCard::refresh() {
  const auto prompt = model_.isClosed() ? std::nullopt : model_.requests().activePermissionPrompt();
  if (!prompt) {
    if (view_ && view_->get_visible()) {
      // The keyboard focus does not stay on a card that went away.
      const bool hadFocus = containsFocus(*view_);
      view_->set_visible(false);
      if (hadFocus) host_.focusPage();
    }
    return;
  }
  if (!view_) make();
  // A new request is said out loud while its window is the one in front.
  Gtk::Window* window = host_.toplevel();
  if (view_->show(*prompt) && window != nullptr && window->is_active()) {
    host_.announce(prompt->words.host + " " + prompt->words.request, 90);
  }
  view_->set_visible(true);
}

void PermissionPromptCard::make() {
  view_ = std::make_unique<requests::PermissionPromptView>(host_.clock, host_.shape());
  // The card goes with this object, so its callback never outlives it.
  view_->onAnswer = [this](const std::shared_ptr<browser::PermissionRequest>& request, browser::PermissionAnswer answer,
                           browser::RememberChoice remember) {
    model_.requests().answerPermissionPrompt(request, answer, remember);
    refresh();
  };
  overlay_.add_overlay(*view_);
  // Just above the window's own views: the floating panels, added to the overlay before or after,
  // stay above the prompt.
  if (Gtk::Widget* main = overlay_.get_child()) view_->insert_after(overlay_, *main);
  position_ = overlay_.signal_get_child_position().connect(
      [this](Gtk::Widget* child, Gdk::Rectangle& allocation) {
        if (child == nullptr || child != view_.get()) return false;
        const auto frame = place();
        if (!frame) return false;
        allocation =
            Gdk::Rectangle(static_cast<int>(std::lround(frame->x)), static_cast<int>(std::lround(frame->y)),
                           static_cast<int>(std::lround(frame->width)), static_cast<int>(std::lround(frame->height)));
        return true;
      },
      false);
}

std::optional<kit::Rect> PermissionPromptCard::place() {
  if (!view_) return std::nullopt;
  const auto sidebarField = kit::boundsIn(host_.sidebarField(), overlay_);
  const auto topBarField = kit::boundsIn(host_.topBarField(), overlay_);
  const SidebarState state = host_.sidebar();
  if ((state == SidebarState::shown && !sidebarField) || (state == SidebarState::hidden && !topBarField)) {
    return std::nullopt;
  }
  int minimum = 0, width = 0, height = 0, minBase = 0, natBase = 0;
  view_->measure(Gtk::Orientation::HORIZONTAL, -1, minimum, width, minBase, natBase);
  view_->measure(Gtk::Orientation::VERTICAL, width, minimum, height, minBase, natBase);
  return promptFrame(state, sidebarField.value_or(kit::Rect{}), topBarField.value_or(kit::Rect{}),
                     {double(width), double(height)});
}

}  // namespace velmora::window
