/*
 * Turns page events into tab state: load progress and address, error pages, and the end of a wake.
 * Each handler looks its tab up by id first and drops the report when the tab is gone. An error
 * set by a failed load or an ended process holds the address still until a commit clears it.
 */
#include "shell/window/PageReports.hpp"

namespace velmora::window {

void PageReports::changed(browser::TabId id, const browser::PageState& state) {
  const auto tab = model_.tab(id);
  if (!tab) return;
  tab->page.set(state);
  if (state.url && !tab->error.peek()) {
    tab->address.set(browser::AddressDisplay::of(state.url->text(), state.isProvisional, state.hasOnlySecureContent));
    if (model_.activeTabID() == id) model_.setAddressText(state.url->text());
  }
  // A tab that is not waking drops any load noted for it, so a leftover entry cannot end a later
  // wake.
  if (tab->restState.peek() != browser::RestState::waking) {
    wakingLoads_.erase(id);
    return;
  }
  // Loading has to be seen first: a waking tab that reports no loading before its load starts
  // erases 0 entries and stays waking.
  if (state.isLoading) {
    wakingLoads_.insert(id);
  } else if (wakingLoads_.erase(id) > 0) {
    // The woken page has loaded (or stopped): the tab is awake again.
    tab->restState.set(browser::RestState::awake);
    tab->restedPage.reset();
  }
}

void PageReports::committed(browser::TabId id) {
  const auto tab = model_.tab(id);
  if (tab) tab->error.set(std::nullopt);
}

void PageReports::failed(browser::TabId id, const pages::PageFailure& failure) {
  const auto tab = model_.tab(id);
  if (!tab) return;
  browser::TabError error;
  error.page = failure.page;
  error.url = failure.url;
  error.trust = failure.trust;
  if (failure.url) error.display = browser::AddressDisplay::of(failure.url->text(), false, false);
  tab->error.set(std::move(error));
  if (failure.url && model_.activeTabID() == id) model_.setAddressText(failure.url->text());
}

void PageReports::processEnded(browser::TabId id) {
  const auto tab = model_.tab(id);
  if (!tab) return;
  browser::TabError error;
  error.page = browser::ErrorPage::stopped();
  error.url = tab->page.peek().url;
  tab->error.set(std::move(error));
}

}  // namespace velmora::window
