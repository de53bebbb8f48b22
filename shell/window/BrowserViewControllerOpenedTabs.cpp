#include <glibmm/main.h>

#include "shell/base/Log.hpp"
#include "shell/sessions/ClosingTabs.hpp"
#include "shell/window/BrowserViewController.hpp"

// Tabs that pages open and close: closing as the window does, a page that closes the window it
// opened, and a new tab that only served to start a download or whose first load was refused.
namespace velmora::window {

void BrowserViewController::closeTab(browser::TabId id, sidebar::SidebarWindow::WakesNext wakes,
                                     sidebar::SidebarWindow::RecordsClosed records) {
  if (records == sidebar::SidebarWindow::RecordsClosed::yes) {
    if (auto closed = sessions::closedTabRecord(*model_, id)) services_.keepClosedTab(*std::move(closed));
  }
  // Closing a pinned copy unpins the tab in every window.
  const auto tab = model_->tab(id);
  const auto key = tab && model_->isPinnedCopy(id) ? tab->pinnedKey.peek() : std::nullopt;
  model_->closeTab(id,
                   wakes == sidebar::SidebarWindow::WakesNext::yes ? browser::WakeNext::yes : browser::WakeNext::no);
  if (key && services_.pinnedTabs != nullptr) services_.pinnedTabs->close(*key, pinnedWindow_->pinnedModel());
  showActivePage();
}

namespace {

// Whether a page may close the tab now: a tab a page script opened whose page asked to close its
// window, or a tab opened from another tab whose first load became a download or was refused; any
// still showing the page it was opened with. A tab the user opened for an address (typed for a new
// tab, handed over by another program, restored) whose only load became a download has nothing to
// show either: it goes too, rather than stay behind as an empty tab named after the download.
bool pageMayClose(const browser::TabRef& tab, BrowserViewController::PageClosing why) {
  if (!tab) return false;
  if (why == BrowserViewController::PageClosing::afterDownload && !tab->openedBy && !tab->openedByPage) {
    return tab->hasPage() && !tab->page.peek().hasCommittedPage && !tab->error.peek();
  }
  if (!tab->hasOpeningPage) return false;
  return why == BrowserViewController::PageClosing::atPageRequest ? tab->openedByPage : tab->openedBy.has_value();
}

}  // namespace

void BrowserViewController::closeSoon(browser::TabId tab, PageClosing why) {
  if (!pageMayClose(model_->tab(tab), why)) return;
  // Closed a turn later, outside the engine's own call, and only if the tab still qualifies then.
  std::weak_ptr<BrowserViewController> weak = weak_from_this();
  Glib::signal_idle().connect_once([weak, tab, why] {
    if (auto self = weak.lock()) self->closeForPage(tab, why);
  });
}

void BrowserViewController::closeForPage(browser::TabId tab, PageClosing why) {
  if (!pageMayClose(model_->tab(tab), why)) return;
  if (why == PageClosing::atPageRequest) {
    log::pages.info("Closed a tab at its page's request");
    closeTab(tab, sidebar::SidebarWindow::WakesNext::yes, sidebar::SidebarWindow::RecordsClosed::yes);
    return;
  }
  if (why == PageClosing::afterRefusal) {
    log::pages.info("Closed a new tab whose first load was refused");
    closeTab(tab, sidebar::SidebarWindow::WakesNext::yes, sidebar::SidebarWindow::RecordsClosed::no);
    return;
  }
  // The window's only tab is not closed: it becomes blank and asks for an address, as after a
  // failed first load.
  const auto shown = model_->shownTabIDs();
  if (shown.size() == 1 && shown.front() == tab && !model_->isPinnedCopy(tab)) {
    log::pages.info("Blanked a tab whose first load became a download");
    model_->blankTab(model_->tab(tab));
    showActivePage();
    openCommandBar(CommandBarPurpose::thisTab);
    return;
  }
  log::pages.info("Closed a new tab whose first load became a download");
  // The empty tab is not kept for reopening; the download goes on.
  closeTab(tab, sidebar::SidebarWindow::WakesNext::yes, sidebar::SidebarWindow::RecordsClosed::no);
}

void BrowserViewController::addOpeningCallbacks(pages::PageCallbacks& callbacks, browser::TabId tab) {
  // Every callback holds the window weakly and names its tab by id.
  std::weak_ptr<BrowserViewController> weak = weak_from_this();
  callbacks.requests.onOpen = [weak,
                               tab](const pages::OpenedPageMaker& make) -> std::shared_ptr<browser::PageNavigator> {
    auto self = weak.lock();
    if (!self) return nullptr;
    auto opened = self->model_->openPageRequestedTab(tab, make);
    return opened ? opened->navigator() : nullptr;
  };
  // The opened tab comes forward or is announced once the engine says its page is ready to show.
  callbacks.requests.onReadyToShow = [weak, tab] {
    auto self = weak.lock();
    if (!self) return;
    if (auto opened = self->model_->tab(tab)) self->showOpenedTab(opened);
  };
  callbacks.requests.onClose = [weak, tab] {
    if (auto self = weak.lock()) self->closeSoon(tab, PageClosing::atPageRequest);
  };
  callbacks.requests.onPopupBlocked = [weak, tab] {
    if (auto self = weak.lock()) self->model_->popupBlocked(tab);
  };
}

decltype(pages::PageCallbacks::onDownload) BrowserViewController::downloadCallbackFor(browser::TabId tab) {
  std::weak_ptr<BrowserViewController> weak = weak_from_this();
  return [weak, tab, save = services_.download](WebKitDownload* download, const std::optional<browser::Url>& page,
                                                bool committed) {
    if (save) save(download, page, committed);
    // Only a new tab whose page never committed anything served just to start the download.
    if (auto self = weak.lock(); self && !committed) self->closeSoon(tab, PageClosing::afterDownload);
  };
}

}  // namespace velmora::window
