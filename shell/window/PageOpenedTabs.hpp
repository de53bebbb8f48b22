#pragma once

#include <functional>
#include <string>

#include "shell/base/Lifetime.hpp"
#include "shell/browser/BrowserModel.hpp"
#include "shell/pages/PageHosting.hpp"
#include "shell/sidebar/SidebarWindow.hpp"

namespace velmora::window {

// The tabs the pages of one window open and close: a tab a page opens comes forward with the
// keyboard or is announced behind; a page that closes the window it was opened as closes its tab;
// a new tab whose first load became a download or was refused goes (or, as the window's only tab,
// is left blank asking for an address). Main thread only.
class PageOpenedTabs {
 public:
  // Why a page closes its tab: it closed the window it was opened as, its first load became a
  // download, or its first load was refused.
  enum class PageClosing { atPageRequest, afterDownload, afterRefusal };

  // What it needs of the window.
  struct Host {
    // Closes a tab as the window does.
    std::function<void(browser::TabId, sidebar::SidebarWindow::WakesNext, sidebar::SidebarWindow::RecordsClosed)>
        closeTab;
    // Brings the page area in step with the active tab.
    std::function<void()> showActivePage;
    std::function<void()> focusPage;
    std::function<void(const std::string&, int)> announce;
    // Opens the command bar to ask for the address of the active tab.
    std::function<void()> askForAddress;
  };

  PageOpenedTabs(browser::BrowserModel& model, Host host);
  PageOpenedTabs(const PageOpenedTabs&) = delete;
  PageOpenedTabs& operator=(const PageOpenedTabs&) = delete;

  // Fills a tab's page's callbacks for the tabs it opens, its links opened in new tabs, its
  // downloads and its closing.
  void addCallbacks(pages::PageCallbacks& callbacks, browser::TabId tab);
  // After a page opened a tab: in front it takes the focus, behind it is announced.
  void show(const browser::TabRef& tab);

 private:
  // Each closes a turn later, when the tab still qualifies then.
  void closeSoon(browser::TabId tab, PageClosing why);
  void closeForPage(browser::TabId tab, PageClosing why);

  browser::BrowserModel& model_;
  Host host_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::window
