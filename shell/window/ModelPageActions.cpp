#include "shell/window/ModelPageActions.hpp"

namespace velmora::window {

bool ModelPageActions::canGoBack() const {
  const auto tab = model_.activeTab();
  if (!tab) return false;
  const auto page = tab->page.get();
  // An error page that replaced a committed page can go back to it.
  return page.canGoBack || (tab->error.get().has_value() && page.hasCommittedPage);
}

bool ModelPageActions::canReload() const {
  const auto tab = model_.activeTab();
  if (!tab) return false;
  return tab->page.get().url.has_value() || (tab->error.get() && tab->error.get()->url);
}

void ModelPageActions::goBack() {
  const auto tab = model_.activeTab();
  if (!tab || !tab->navigator()) return;
  if (auto pages = model_.pages()) pages->resumeContentBlockers(tab->id);
  // Going back from an error page shows the committed page again.
  if (tab->error.peek() && !tab->page.peek().canGoBack) {
    tab->error.set(std::nullopt);
    if (auto pages = model_.pages()) pages->showActivePage();
    return;
  }
  tab->navigator()->back();
}

void ModelPageActions::goForward() {
  const auto tab = model_.activeTab();
  if (!tab || !tab->navigator()) return;
  if (auto pages = model_.pages()) pages->resumeContentBlockers(tab->id);
  tab->navigator()->forward();
}

void ModelPageActions::reload() {
  const auto tab = model_.activeTab();
  if (!tab) return;
  // An error page tries its failed address again.
  if (const auto& error = tab->error.peek(); error && error->url) {
    model_.load(*error->url, tab);
    return;
  }
  if (tab->navigator()) tab->navigator()->reload();
}

void ModelPageActions::stopLoading() {
  const auto tab = model_.activeTab();
  if (tab && tab->navigator()) tab->navigator()->stop();
}

}  // namespace velmora::window
