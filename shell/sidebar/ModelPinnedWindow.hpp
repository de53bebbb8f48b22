#pragma once

#include <functional>
#include <vector>

#include "shell/base/Lifetime.hpp"
#include "shell/sidebar/PinnedWindow.hpp"

namespace velmora::sidebar {

// A browser window's side of the pinned tabs over its model: the application's list reaches the
// model's pinned copies; copies that kept a page made in the shared login group while they now belong
// to a Nest with logins of its own are put to rest in a task, so they load again in the right store.
// It loads nothing.
class ModelPinnedWindow final : public PinnedWindow {
 public:
  // `showActivePage` runs after the copies changed and again when any copy rested.
  ModelPinnedWindow(browser::BrowserModel& model, std::function<void()> showActivePage);

  PinnedModel& pinnedModel() override { return pins_; }
  void syncPinned(const std::vector<PinnedTab>& list) override;

 private:
  base::Task<void> restMoved(std::vector<browser::TabId> moved);

  browser::BrowserModel& model_;
  ModelPins pins_;
  std::function<void()> showActivePage_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::sidebar
