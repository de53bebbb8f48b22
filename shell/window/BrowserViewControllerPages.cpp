#include "shell/base/Log.hpp"
#include "shell/pages/ModelPageReports.hpp"
#include "shell/window/BrowserViewController.hpp"

// Hosting the tabs' pages for the window's model, and what the pages report back.
namespace velmora::window {

LoginGroup BrowserViewController::loginGroup(browser::TabId tab) {
  if (model_->isPinnedCopy(tab)) return LoginGroup::shared();
  const std::string nest = model_->nestOfTab(tab).value_or(model_->nestID());
  return model_->loginGroups ? model_->loginGroups(nest) : LoginGroup::shared();
}

pages::PageCallbacks BrowserViewController::callbacksFor(browser::TabId tab) {
  // The page reports its state straight to the model; the window's own callbacks hold it weakly, and
  // every callback names its tab by id.
  std::weak_ptr<BrowserViewController> weak = weak_from_this();
  pages::PageCallbacks callbacks;
  pages::reportToModel(callbacks, *model_, tab);
  callbacks.onLoadEnd = [weak, tab](pages::LoadEnd end) {
    if (auto self = weak.lock()) self->pageLoadEnded(tab, end);
  };
  // The welcome page's links send the application's own commands, as the menu's items do.
  callbacks.onWelcomeAction = [weak](pages::WelcomeAction action) {
    auto self = weak.lock();
    if (!self || !self->overlay_) return;
    self->overlay_->activate_action(action == pages::WelcomeAction::importArc ? "app.import-from-arc"
                                                                              : "app.make-default-browser");
  };
  callbacks.requests.onPrint = [weak, tab] {
    if (auto self = weak.lock()) self->saving().printForPage(tab);
  };
  sheets_->addCallbacks(callbacks, tab);
  openedTabs_->addCallbacks(callbacks, tab);
  contextMenu_->addCallbacks(callbacks, tab);
  return callbacks;
}

void BrowserViewController::hostPage(std::shared_ptr<browser::PageNavigator> page, browser::TabId tab,
                                     browser::FormResubmission resubmission, browser::PageMadeFor madeFor) {
  auto hosted = services_.hosting->adopt(std::move(page), callbacksFor(tab), resubmission, madeFor);
  if (!hosted) {
    log::pages.error("pages: a page of another kind cannot be hosted");
    return;
  }
  if (auto old = hosted_.find(tab); old != hosted_.end()) layers_->letGo(old->second->widget());
  hosted_[tab] = std::move(hosted);
}

std::optional<browser::Bytes> BrowserViewController::interactionState(browser::TabId tab) {
  const auto found = hosted_.find(tab);
  if (found == hosted_.end()) return std::nullopt;
  return found->second->interactionState();
}

void BrowserViewController::removePage(browser::TabId tab, browser::VisitRecord record) {
  resting_->forget(tab);
  // The tab's next address, if it has one, counts as a new visit.
  if (services_.history && record == browser::VisitRecord::forgotten) services_.history->forget(tab);
  const auto found = hosted_.find(tab);
  if (found == hosted_.end()) return;
  std::unique_ptr<pages::HostedPage> page = std::move(found->second);
  hosted_.erase(found);
  page->stopForRemoval();
  layers_->letGo(page->widget());
}

base::Task<browser::RestedPage> BrowserViewController::restState(browser::TabId tab) {
  const auto found = hosted_.find(tab);
  if (found == hosted_.end()) co_return browser::RestedPage{};
  browser::RestedPage kept;
  kept.state = found->second->interactionState();
  const auto owner = model_->tab(tab);
  // No picture is kept of a page whose web content stopped.
  const bool stopped =
      owner && owner->error.peek() && owner->error.peek()->page.kind == browser::ErrorPage::Kind::stopped;
  if (!stopped) kept.snapshot = co_await found->second->snapshot();
  co_return kept;
}

std::shared_ptr<browser::PageNavigator> BrowserViewController::wakePage(browser::TabId tab,
                                                                        const browser::RestedPage&) {
  auto page = services_.pageFactory->makePage(loginGroup(tab));
  hostPage(page, tab, browser::FormResubmission::cancelsFirst, browser::PageMadeFor::tab);
  resting_->wakeStarted(tab);
  showActivePage();
  return page;
}

void BrowserViewController::reloadWithoutBlockers(browser::TabId tab, const std::optional<browser::Url>& url) {
  const auto found = hosted_.find(tab);
  const auto owner = model_->tab(tab);
  if (found == hosted_.end() || !owner || !owner->navigator()) return;
  found->second->pauseContentBlockers();
  log::contentRules.notice("Reloaded a page without content blockers");
  if (url) {
    owner->navigator()->open(*url);
  } else {
    owner->navigator()->reload();
  }
}

void BrowserViewController::resumeContentBlockers(browser::TabId tab) {
  if (auto found = hosted_.find(tab); found != hosted_.end()) found->second->resumeContentBlockers();
}

// ---- What the pages report of their loads.

void BrowserViewController::pageCommitted(browser::TabId tab) { resting_->pageCommitted(tab); }

void BrowserViewController::pageLoadEnded(browser::TabId tab, pages::LoadEnd end) {
  // A load that did not finish leaves no sign-in waiting for it.
  if (end != pages::LoadEnd::finished) {
    model_->requests().endSignInDialogs(tab);
    sheets_->refresh();
  }
  resting_->loadEnded(tab, end);
}

}  // namespace velmora::window
