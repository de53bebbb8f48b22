#include <glibmm/main.h>

#include "shell/base/Log.hpp"
#include "shell/sessions/ClosingTabs.hpp"
#include "shell/window/BrowserViewController.hpp"

// Tabs that pages open and close: closing as the window does, a page that closes the window it
// opened, and a new tab that only served to start a download.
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

// A tab that a page script opened and that still shows the page it was opened with.
bool closesAtPageRequest(const browser::TabRef& tab) { return tab && tab->openedByPage && tab->hasOpeningPage; }

// A tab opened from another tab whose page has not changed since.
bool closesAfterDownload(const browser::TabRef& tab) { return tab && tab->openedBy && tab->hasOpeningPage; }

}  // namespace

void BrowserViewController::pageAskedToClose(browser::TabId tab) {
  if (!closesAtPageRequest(model_->tab(tab))) return;
  // Closed a turn later, outside the engine's own call, and only if it still qualifies then.
  std::weak_ptr<BrowserViewController> weak = weak_from_this();
  Glib::signal_idle().connect_once([weak, tab] {
    if (auto self = weak.lock()) self->closeAtPageRequest(tab);
  });
}

void BrowserViewController::closeAtPageRequest(browser::TabId tab) {
  if (!closesAtPageRequest(model_->tab(tab))) return;
  log::pages.info("Closed a tab at its page's request");
  closeTab(tab, sidebar::SidebarWindow::WakesNext::yes, sidebar::SidebarWindow::RecordsClosed::yes);
}

decltype(pages::PageCallbacks::onDownload) BrowserViewController::downloadCallbackFor(browser::TabId tab) {
  std::weak_ptr<BrowserViewController> weak = weak_from_this();
  return [weak, tab, save = services_.download](WebKitDownload* download, const std::optional<browser::Url>& page,
                                                bool committed) {
    if (save) save(download, page, committed);
    auto self = weak.lock();
    // Only a new tab whose page never committed anything served just to start the download.
    if (!self || committed || !closesAfterDownload(self->model_->tab(tab))) return;
    Glib::signal_idle().connect_once([weak, tab] {
      if (auto later = weak.lock()) later->closeAfterDownload(tab);
    });
  };
}

void BrowserViewController::closeAfterDownload(browser::TabId tab) {
  if (!closesAfterDownload(model_->tab(tab))) return;
  log::pages.info("Closed a new tab whose first load became a download");
  // The empty tab is not kept for reopening; the download goes on.
  closeTab(tab, sidebar::SidebarWindow::WakesNext::yes, sidebar::SidebarWindow::RecordsClosed::no);
}

}  // namespace velmora::window
