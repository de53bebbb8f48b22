#pragma once

#include <memory>
#include <string>

#include "shell/kit/Shape.hpp"
#include "shell/setup/SetupModel.hpp"
#include "shell/setup/views/SetupPanelHost.hpp"

namespace velmora::window {
class BrowserWindowController;
}

namespace velmora::setup {

// A browser window as the setup reaches it: the window's one card host over its page area, and
// what the setup does with the window (bring it forward, close its Nest panel, show a Nest).
class SetupWindow {
 public:
  explicit SetupWindow(window::BrowserWindowController& window);
  ~SetupWindow();
  SetupWindow(const SetupWindow&) = delete;
  SetupWindow& operator=(const SetupWindow&) = delete;

  browser::BrowserModel& model();
  SetupPanelHost& host() { return *host_; }
  // Brings the window forward (an import command starting).
  void bringForward();
  // Brings the window forward, closes its Nest panel and lays the card over its page area.
  void showCard(SetupModel& model, kit::Shape shape);
  void switchToNest(const std::string& id);

 private:
  window::BrowserWindowController& window_;
  std::unique_ptr<SetupPanelHost> host_;
};

}  // namespace velmora::setup
