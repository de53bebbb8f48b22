/*
 * Passes the page controls' calls on to the window's model, except that Back prefers the window's
 * own handler and Stop goes to the active tab's navigator.
 */
#include "shell/window/ModelPageActions.hpp"

namespace velmora::window {

bool ModelPageActions::canGoBack() const { return model_.canGoBack(); }

bool ModelPageActions::canReload() const { return model_.canReload(); }

void ModelPageActions::goBack() {
  if (back) {
    back();
    return;
  }
  model_.goBack();
  if (auto pages = model_.pages()) pages->showActivePage();
}

void ModelPageActions::goForward() { model_.goForward(); }

void ModelPageActions::reload() { model_.reload(); }

void ModelPageActions::stopLoading() {
  // Without an active tab or a navigator, stopping does nothing.
  const auto tab = model_.activeTab();
  if (tab && tab->navigator()) tab->navigator()->stop();
}

}  // namespace velmora::window
