#include <gdkmm/contentprovider.h>
#include <glibmm/bytes.h>

#include <cmath>
#include <vector>

#include "shell/base/Log.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/sessions/ClosingTabs.hpp"
#include "shell/window/BrowserViewController.hpp"
#include "shell/window/ReopenNest.hpp"

// The window's commands on one tab and on the active tab's page, the same whether the main menu,
// a key or the sidebar's tab menu asks.
namespace velmora::window {

namespace {

// The address as a link and as plain text, so that whatever takes it finds its kind.
Glib::RefPtr<Gdk::ContentProvider> addressContent(const std::string& address) {
  const std::string link = address + "\r\n";
  std::vector<Glib::RefPtr<Gdk::ContentProvider>> kinds{
      Gdk::ContentProvider::create("text/uri-list", Glib::Bytes::create(link.data(), link.size())),
      Gdk::ContentProvider::create("text/plain;charset=utf-8", Glib::Bytes::create(address.data(), address.size())),
      Gdk::ContentProvider::create("text/plain", Glib::Bytes::create(address.data(), address.size())),
  };
  return Gdk::ContentProvider::create(kinds);
}

// A pin or unpin runs to its end; then the window shows the page now in front.
base::Task<void> pinThenShow(base::Task<bool> work, std::weak_ptr<BrowserViewController> browser) {
  co_await std::move(work);
  if (auto self = browser.lock()) self->showActivePage();
}

}  // namespace

void BrowserViewController::togglePin(browser::TabId id) {
  sidebar::PinnedTabs* pinned = services_.pinnedTabs;
  if (pinned == nullptr) return;
  auto& pins = pinnedWindow_->pinnedModel();
  base::Task<bool> work =
      model_->isPinnedCopy(id) ? pinned->unpin(id, pins, std::nullopt) : pinned->pin(id, pins, std::nullopt);
  base::spawn(pinThenShow(std::move(work), weak_from_this()), lifetime_);
}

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

void BrowserViewController::copyTabAddress(browser::TabId tab) {
  // A blank tab or the history page has no address: nothing is copied or announced.
  const auto url = model_->pageURL(tab);
  if (!url) return;
  root().get_clipboard()->set_content(addressContent(url->text()));
  announce("Address copied", 50);
}

void BrowserViewController::duplicateTab(browser::TabId tab) {
  closeCommandBar(RestoresFocus::no);
  if (!model_->duplicateTab(tab)) return;
  log::tabs.info("Duplicated a tab");
  showActivePage();
  focusPage();
}

void BrowserViewController::closeOtherTabs(browser::TabId tab) {
  const auto others = model_->otherTabIDs(tab);
  for (const browser::TabId other : others) {
    closeTab(other, sidebar::SidebarWindow::WakesNext::no, sidebar::SidebarWindow::RecordsClosed::yes);
  }
  model_->wakeActiveTab();
  showActivePage();
  log::tabs.info("Closed {} other tabs", others.size());
}

void BrowserViewController::zoom(browser::ZoomDirection direction) {
  const auto level = model_->zoom(direction);
  if (!level) return;
  log::pages.info("Zoom: {}%", static_cast<long>(std::round(*level * 100.0)));
  announce(core::zoomWords(*level), 10);
}

void BrowserViewController::goBack() {
  if (!model_->activeTabID()) return;
  const bool blank = model_->goBack();
  // Showing a tab left blank drops its page, and history forgets the tab with it.
  showActivePage();
  // A first load that failed went back to nothing: the blank tab asks for an address.
  if (blank) openCommandBar(CommandBarPurpose::thisTab);
}

void BrowserViewController::showWebInspector() {
  const auto tab = model_->activeTabID();
  if (pages::HostedPage* page = tab ? hostedPage(*tab) : nullptr) page->showInspector();
}

void BrowserViewController::errorPageAction(browser::TabId tab, browser::ErrorPage::Action action) {
  if (model_->activeTabID() != tab) return;
  switch (action) {
    case browser::ErrorPage::Action::tryAgain:
    case browser::ErrorPage::Action::reloadPage:
      model_->reload();
      break;
    case browser::ErrorPage::Action::goBack:
      // As the window's Back: a failed first load leaves a blank tab that asks for an address.
      goBack();
      break;
    case browser::ErrorPage::Action::showDetails:
      sheets_->showCertificate();
      break;
  }
}

void BrowserViewController::showAdjacentTab(velmora_interface::TabStep step) {
  if (const auto next = core::adjacentTab(model_->shownTabIDs(), model_->activeTabID(), step)) model_->selectTab(*next);
  showActivePage();
  focusPage();
}

void BrowserViewController::reopen(const sessions::ClosedTab& closed) {
  if (nests_) nests_->closePanel();
  closeCommandBar(RestoresFocus::no);
  if (closed.pinnedIndex && services_.pinnedTabs != nullptr) {
    // A pinned tab comes back pinned, in every window.
    services_.pinnedTabs->reopen(closed, pinnedWindow_->pinnedModel());
  } else {
    const bool kept = services_.nests != nullptr && services_.nests->nestName(closed.nest).has_value();
    sessions::reopenClosedTab(*model_, closed, reopenNestID(closed.nest, kept, model_->nestID()));
  }
  showActivePage();
  focusPage();
}

}  // namespace velmora::window
