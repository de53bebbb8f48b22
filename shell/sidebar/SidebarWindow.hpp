#pragma once

#include <giomm/menumodel.h>

#include <cstdint>
#include <optional>
#include <string>

#include "shell/browser/BrowserModel.hpp"
#include "shell/sidebar/SidebarMenus.hpp"

namespace velmora::sidebar {

// What only the browser window can do for its sidebar: close tabs the way the window does (keeping a
// closed-tab record, unpinning a closed pinned copy), move pinned tabs through the application's
// pinned list, open its panels and fill the submenus of a tab's menu.
class SidebarWindow {
 public:
  enum class WakesNext { no, yes };
  enum class RecordsClosed { no, yes };

  virtual void closeTab(browser::TabId tab, WakesNext wakesNext, RecordsClosed recordsClosed) = 0;
  // Brings the tab to the front and shows its page with the keyboard in it.
  virtual void showTab(browser::TabId tab) = 0;
  virtual void openCommandBarForNewTab() = 0;
  // The pinned list's own moves (reorder, pin at an index, unpin to a place), none reloading a page.
  virtual void movePinnedTab(browser::TabId tab, std::uint32_t index) = 0;
  virtual void pinDroppedTab(browser::TabId tab, std::uint32_t index) = 0;
  virtual void unpinDroppedTab(browser::TabId tab, const browser::DropPlace& place) = 0;
  // The tab menu's items that reach beyond the model.
  virtual void restTab(browser::TabId tab) = 0;
  virtual void pinTab(browser::TabId tab) = 0;
  virtual void duplicateTab(browser::TabId tab) = 0;
  virtual void copyAddress(browser::TabId tab) = 0;
  virtual void moveTabToNest(browser::TabId tab, const std::string& nest) = 0;
  virtual Glib::RefPtr<Gio::MenuModel> folderSubmenu(browser::TabId tab) = 0;
  virtual Glib::RefPtr<Gio::MenuModel> nestSubmenu(browser::TabId tab) = 0;
  // Whether the window can do what a tab menu item asks; the menu leaves out the others.
  virtual bool offers(TabMenuItem) const { return true; }
  // Whether the item may act on this tab now (the menu shows the others disabled), and the title it
  // reads for the tab.
  virtual TabItemState itemState(TabMenuItem, browser::TabId) const { return {}; }

 protected:
  ~SidebarWindow() = default;
};

}  // namespace velmora::sidebar
