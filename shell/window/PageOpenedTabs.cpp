#include "shell/window/PageOpenedTabs.hpp"

#include <glibmm/main.h>

#include "shell/base/Log.hpp"

namespace velmora::window {

namespace {

using Closing = PageOpenedTabs::PageClosing;

// Whether a page may close the tab now: a tab a page script opened whose page asked to close its
// window, or a tab opened from another tab whose first load became a download or was refused; any
// still showing the page it was opened with. A tab the user opened for an address (typed for a new
// tab, handed over by another program, restored) whose only load became a download has nothing to
// show either: it goes too, rather than stay behind as an empty tab named after the download.
bool pageMayClose(const browser::TabRef& tab, Closing why) {
  if (!tab) return false;
  if (why == Closing::afterDownload && !tab->openedBy && !tab->openedByPage) {
    return tab->hasPage() && !tab->page.peek().hasCommittedPage && !tab->error.peek();
  }
  if (!tab->hasOpeningPage) return false;
  return why == Closing::atPageRequest ? tab->openedByPage : tab->openedBy.has_value();
}

}  // namespace

PageOpenedTabs::PageOpenedTabs(browser::BrowserModel& model, Host host) : model_(model), host_(std::move(host)) {}

void PageOpenedTabs::addCallbacks(pages::PageCallbacks& callbacks, browser::TabId tab) {
  // Every callback names its tab by id and does nothing once the window's part is gone.
  std::weak_ptr<const void> alive = lifetime_.token();
  callbacks.requests.onOpen = [this, alive,
                               tab](const pages::OpenedPageMaker& make) -> std::shared_ptr<browser::PageNavigator> {
    if (alive.expired()) return nullptr;
    auto opened = model_.openPageRequestedTab(tab, make);
    return opened ? opened->navigator() : nullptr;
  };
  // The opened tab comes forward or is announced once the engine says its page is ready to show.
  callbacks.requests.onReadyToShow = [this, alive, tab] {
    if (alive.expired()) return;
    if (auto opened = model_.tab(tab)) show(opened);
  };
  callbacks.requests.onClose = [this, alive, tab] {
    if (!alive.expired()) closeSoon(tab, PageClosing::atPageRequest);
  };
  callbacks.requests.onPopupBlocked = [this, alive, tab] {
    if (!alive.expired()) model_.requests().popupBlocked(tab);
  };
  callbacks.onFirstLoadRefused = [this, alive, tab] {
    if (!alive.expired()) closeSoon(tab, PageClosing::afterRefusal);
  };
  callbacks.onOpenLink = [this, alive, tab](const browser::Url& url, pages::OpenBehind behind) {
    if (alive.expired()) return;
    const auto placement =
        behind == pages::OpenBehind::yes ? browser::OpenedPlacement::background : browser::OpenedPlacement::front;
    if (auto opened = model_.openLinkInNewTab(tab, url, placement)) show(opened);
  };
  // The download itself went to the downloads list; the tab only learns that it started one. Only a
  // new tab whose page never committed anything served just to start the download.
  callbacks.onDownload = [this, alive, tab](bool committed) {
    if (!alive.expired() && !committed) closeSoon(tab, PageClosing::afterDownload);
  };
}

void PageOpenedTabs::show(const browser::TabRef& tab) {
  host_.showActivePage();
  if (tab && model_.activeTabID() == tab->id) {
    host_.focusPage();
    return;
  }
  // Opened behind: said out loud, focus stays where it was.
  host_.announce("Opened in a new tab", 10);
}

void PageOpenedTabs::closeSoon(browser::TabId tab, PageClosing why) {
  if (!pageMayClose(model_.tab(tab), why)) return;
  // Closed a turn later, outside the engine's own call, and only if the tab still qualifies then.
  Glib::signal_idle().connect_once([this, alive = lifetime_.token(), tab, why] {
    if (!alive.expired()) closeForPage(tab, why);
  });
}

void PageOpenedTabs::closeForPage(browser::TabId tab, PageClosing why) {
  using sidebar::SidebarWindow;
  if (!pageMayClose(model_.tab(tab), why)) return;
  if (why == PageClosing::atPageRequest) {
    log::pages.info("Closed a tab at its page's request");
    host_.closeTab(tab, SidebarWindow::WakesNext::yes, SidebarWindow::RecordsClosed::yes);
    return;
  }
  if (why == PageClosing::afterRefusal) {
    log::pages.info("Closed a new tab whose first load was refused");
    host_.closeTab(tab, SidebarWindow::WakesNext::yes, SidebarWindow::RecordsClosed::no);
    return;
  }
  // The window's only tab is not closed: it becomes blank and asks for an address, as after a
  // failed first load.
  const auto shown = model_.shownTabIDs();
  if (shown.size() == 1 && shown.front() == tab && !model_.isPinnedCopy(tab)) {
    log::pages.info("Blanked a tab whose first load became a download");
    model_.blankTab(model_.tab(tab));
    host_.showActivePage();
    host_.askForAddress();
    return;
  }
  log::pages.info("Closed a new tab whose first load became a download");
  // The empty tab is not kept for reopening; the download goes on.
  host_.closeTab(tab, SidebarWindow::WakesNext::yes, SidebarWindow::RecordsClosed::no);
}

}  // namespace velmora::window
