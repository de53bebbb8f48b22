#pragma once

#include <gtkmm/overlay.h>
#include <gtkmm/window.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/base/Clock.hpp"
#include "shell/browser/BrowserModel.hpp"
#include "shell/kit/Shape.hpp"
#include "shell/requests/PermissionPromptView.hpp"
#include "shell/window/WindowGeometry.hpp"

namespace velmora::window {

// The camera and microphone prompt of one window: a card on the window's overlay, just above the
// window's own views and under the floating panels, hanging under the address field that shows
// (PromptPlacement). It shows the active tab's first prompt, says a new one out loud while the
// window is in front, and hands the answer to the model. Main thread only.
class PermissionPromptCard {
 public:
  // What it needs of the window.
  struct Host {
    const base::Clock& clock;
    std::function<kit::Shape()> shape;
    std::function<Gtk::Window*()> toplevel;
    // The address fields of the sidebar and of the top bar, and which one shows.
    std::function<Gtk::Widget&()> sidebarField;
    std::function<Gtk::Widget&()> topBarField;
    std::function<SidebarState()> sidebar;
    std::function<void()> focusPage;
    std::function<void(const std::string&, int)> announce;
  };

  PermissionPromptCard(browser::BrowserModel& model, Gtk::Overlay& overlay, Host host);
  ~PermissionPromptCard();
  PermissionPromptCard(const PermissionPromptCard&) = delete;
  PermissionPromptCard& operator=(const PermissionPromptCard&) = delete;

  // Brings the card in step with the model's prompt for the active tab: shown, or hidden (giving
  // the keyboard back to the page when it had it).
  void refresh();
  // The card while it shows.
  requests::PermissionPromptView* shown() { return view_ && view_->get_visible() ? view_.get() : nullptr; }

 private:
  void make();
  std::optional<kit::Rect> place();

  browser::BrowserModel& model_;
  Gtk::Overlay& overlay_;
  Host host_;
  std::unique_ptr<requests::PermissionPromptView> view_;
  sigc::connection position_;
};

}  // namespace velmora::window
