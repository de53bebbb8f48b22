/*
 * Hands the pinned list to the window's model at once, then rests any copies the model reports as
 * moved in a task bound to `lifetime_`.
 */
#include "shell/sidebar/ModelPinnedWindow.hpp"

namespace velmora::sidebar {

ModelPinnedWindow::ModelPinnedWindow(browser::BrowserModel& model, std::function<void()> showActivePage)
    : model_(model), pins_(model), showActivePage_(std::move(showActivePage)) {}

void ModelPinnedWindow::syncPinned(const std::vector<PinnedTab>& list) {
  browser::BrowserModel::CopiesMoved changed = model_.syncPinnedCopies(list);
  if (showActivePage_) showActivePage_();
  if (!changed.moved.empty()) base::spawn(restMoved(std::move(changed.moved)), lifetime_);
}

base::Task<void> ModelPinnedWindow::restMoved(std::vector<browser::TabId> moved) {
  const std::vector<browser::TabId> rested = co_await model_.restTabsInOtherLoginGroup(std::move(moved));
  // When nothing rested, the call in `syncPinned` has already covered the change.
  if (!rested.empty() && showActivePage_) showActivePage_();
}

}  // namespace velmora::sidebar
