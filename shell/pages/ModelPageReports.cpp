/*
 * Fills a tab's page callbacks so that its reports reach the window's model under the tab's id.
 */
#include "shell/pages/ModelPageReports.hpp"

namespace velmora::pages {

void reportToModel(PageCallbacks& callbacks, browser::BrowserModel& model, browser::TabId tab) {
  // The lambdas hold the model by plain reference, so this weak token, which does not keep it
  // alive, must be tested before each use.
  std::weak_ptr<const void> alive = model.lifetime().token();
  callbacks.onChange = [&model, alive, tab](const browser::PageState& state) {
    if (!alive.expired()) model.pageChanged(state, tab);
  };
  callbacks.onCommit = [&model, alive, tab] {
    if (!alive.expired()) model.pageCommitted(tab);
  };
  callbacks.onFailure = [&model, alive, tab](const PageFailure& failure) {
    if (!alive.expired()) model.pageFailed({failure.page, failure.url, failure.trust, failure.tryAgain}, tab);
  };
  callbacks.onProcessEnd = [&model, alive, tab] {
    if (!alive.expired()) model.pageStopped(tab);
  };
  callbacks.onWaitsForUser = [&model, alive, tab] {
    if (!alive.expired()) model.pageWaitsForUser(tab);
  };
  callbacks.onFullScreen = [&model, alive, tab](bool full) {
    if (alive.expired()) return;
    // Looked up at each report, since the model may no longer have the tab.
    if (auto found = model.tab(tab)) found->isFullScreen.set(full);
  };
}

}  // namespace velmora::pages
