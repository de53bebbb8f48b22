#pragma once

#include <gtkmm/overlay.h>

#include <functional>
#include <memory>

#include "shell/browser/BrowserModel.hpp"
#include "shell/commandbar/BrowserModelTabs.hpp"
#include "shell/commandbar/CommandBarModel.hpp"
#include "shell/commandbar/views/ActionMapActing.hpp"
#include "shell/commandbar/views/CommandBarHost.hpp"
#include "shell/window/BrowserWindowController.hpp"
#include "shell/window/WindowSlots.hpp"

namespace velmora::commandbar {

// A browser window's command bar: its model over the window's browser model, the panel's host over
// the window's overlay, and the window as the command bar of another window sees it.
class WindowCommandBar : public window::CommandBarSlot, public CommandBarWindow {
 public:
  struct Services {
    CommandBarModel::Services model;
    CommandBarHost::Services host;
    // Brings the window to the front.
    std::function<void()> present = [] {};
    // Shows the active tab's page in the page area.
    std::function<void()> showActivePage = [] {};
  };

  // What the application gives every window's command bar.
  struct Attachment {
    // Every open browser window's command bar, in the application's order.
    std::function<std::vector<CommandBarWindow*>()> windows;
    // The storage gateway; none when the application has none.
    storage::CommandBarHistory* history = nullptr;
    // Reads the "searchEngine" setting.
    std::function<velmora_interface::SearchEngine()> searchEngine;
    // The corner shape setting.
    std::function<kit::Shape()> shape = [] { return kit::Shape::rounded; };
    // The application's actions ("app.…"), for "Reopen closed tab".
    Gio::ActionMap* application = nullptr;
    // Required: speaks a sentence to assistive technology with a priority (90 high).
    std::function<void(const std::string&, int)> announce;
    // Required: closes the window's other floating panels before the bar opens.
    std::function<void()> closePanels;
    // Required: the window's rest offer now (none while it offers none), and resting it.
    std::function<std::optional<ActionMapActing::RestOffer>()> restOffer;
    std::function<void()> restOffered;
  };

  // Makes a window's command bar over the window's model and actions and plugs it into the window,
  // which owns it from then on; answers it. Refuses an attachment without its required hooks.
  static WindowCommandBar& attach(window::BrowserWindowController& window, Attachment attachment);

  WindowCommandBar(Gtk::Overlay& overlay, browser::BrowserModel& model, Services services);
  ~WindowCommandBar() override;

  // The window's side of the actions; the window that owns the bar outlives it.
  void setActing(CommandBarActing* acting) { model_.acting = acting; }
  CommandBarModel& model() { return model_; }
  ActionMapActing& acting() { return *acting_; }
  // The window's rest offer changed: an open bar asks for its rows again.
  void offerChanged();
  CommandBarHost& host() { return host_; }

  // CommandBarSlot
  void open(window::CommandBarPurpose purpose) override;
  void close(window::RestoresFocus restores) override;
  bool isOpen() const override { return host_.view() != nullptr; }
  Gtk::Widget* field() override;

  // CommandBarWindow
  CommandBarTabs& tabModel() override { return tabs_; }
  void showTab(std::uint64_t id) override;

 private:
  Services services_;
  BrowserModelTabs tabs_;
  CommandBarModel model_;
  CommandBarHost host_;
  std::unique_ptr<ActionMapActing> acting_;
};

}  // namespace velmora::commandbar
