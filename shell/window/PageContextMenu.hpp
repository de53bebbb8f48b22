#pragma once

#include <gtkmm/window.h>

#include <functional>
#include <memory>
#include <string>

#include "interface/types/AddressRecords.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/browser/BrowserModel.hpp"
#include "shell/pages/PageHosting.hpp"
#include "shell/pages/PageMenu.hpp"

namespace velmora::window {

// The context menu of the pages of one window: the menu is reworked from the window's state when
// it opens, its items send the window's own commands, its new tabs open where the window's do, and
// its search opens a tab. Main thread only.
class PageContextMenu {
 public:
  // What it needs of the window.
  struct Host {
    // The hosted page of a tab, none when it has no page of its own.
    std::function<pages::HostedPage*(browser::TabId)> hostedPage;
    // The window, whose commands the menu offers only where it has them.
    std::function<Gtk::Window*()> toplevel;
    // Whether the active tab's page can be saved and printed now.
    std::function<bool()> canSavePage;
    // Sends one of the window's commands ("win.go-back"), as its menus do.
    std::function<void(const char*)> activate;
    std::function<velmora_interface::SearchEngine()> searchEngine;
    // A tab the menu opened: in front it takes the focus, behind it is announced.
    std::function<void(const browser::TabRef&)> showOpenedTab;
  };

  PageContextMenu(browser::BrowserModel& model, Host host);
  PageContextMenu(const PageContextMenu&) = delete;
  PageContextMenu& operator=(const PageContextMenu&) = delete;

  // Fills the menu's opening and closing, and its links opened in new tabs, into a tab's page's
  // callbacks.
  void addCallbacks(pages::PageCallbacks& callbacks, browser::TabId tab);
  // The menu that opened last, until just after it closed.
  pages::PageMenu* shown() { return menu_.get(); }

 private:
  void open(browser::TabId tab, const pages::PageMenuOpening& opening);
  void searchSelectedWords(browser::TabId tab, const std::string& words);

  browser::BrowserModel& model_;
  Host host_;
  std::shared_ptr<pages::PageMenu> menu_;
  base::Lifetime lifetime_;
};

}  // namespace velmora::window
