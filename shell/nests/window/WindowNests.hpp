#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "shell/nests/Nests.hpp"
#include "shell/nests/views/NestPanelHost.hpp"
#include "shell/nests/views/NestsInWindow.hpp"
#include "shell/window/BrowserWindowController.hpp"
#include "shell/window/WindowSlots.hpp"

namespace velmora::nests {

// A browser window's Nest slot: its panel host on the window's overlay and its side of Nests, with the
// window's own page, focus, command bar and sidebar as the hooks, and what the rest of the run gives:
//   NestWindow& nestWindow = WindowNests::install(controller, nests, {.models = ..., .tabBytes = ...,
//                                                                      .forgetClosedTab = ...});
// The maker answers the Nest list's `windows` with each window's `nestWindow`.
class WindowNests final : public window::NestSlot {
 public:
  // What the window's Nests reach outside the window; every one is required.
  struct Reach {
    // The models of every open window, in the application's order.
    std::function<std::vector<const browser::BrowserModel*>()> models;
    // A tab's bytes in this window's last memory sample (the Nest switcher's figures).
    std::function<std::optional<std::uint64_t>(browser::TabId)> tabBytes;
    // The history recorder's forgetting of a tab the window closed.
    std::function<void(browser::TabId)> forgetClosedTab;
  };

  // Sets the slot on the window's view controller and the Nest actions on its window.
  static WindowNests& install(window::BrowserWindowController& controller, Nests& nests, Reach reach);
  // The slot of a window that has one.
  static WindowNests* of(window::BrowserViewController& browser);

  WindowNests(window::BrowserViewController& browser, Gtk::Window& window, Nests& nests, Reach reach);
  ~WindowNests() override;

  void toggleSwitcher() override { side_->toggleSwitcher(); }
  void closePanel() override { panels_->close(FocusReturn::no); }

  NestsInWindow& side() { return *side_; }
  NestWindow& nestWindow() { return *side_; }
  NestPanelHost& panels() { return *panels_; }

 private:
  std::unique_ptr<NestPanelHost> panels_;
  std::unique_ptr<NestsInWindow> side_;
};

}  // namespace velmora::nests
