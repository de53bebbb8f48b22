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
// window's own page, focus, command bar and sidebar as the hooks. The maker of a window installs one:
//   NestWindow& nestWindow = WindowNests::install(controller, nests, [&] { return allModels(); });
// and answers the Nest list's `windows` with each window's `nestWindow`.
class WindowNests final : public window::NestSlot {
 public:
  using Models = std::function<std::vector<const browser::BrowserModel*>()>;

  // Sets the slot on the window's view controller and the Nest actions on its window.
  static WindowNests& install(window::BrowserWindowController& controller, Nests& nests, Models models);
  // The slot of a window that has one.
  static WindowNests* of(window::BrowserViewController& browser);

  WindowNests(window::BrowserViewController& browser, Gtk::Window& window, Nests& nests, Models models);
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
