#pragma once

#include <functional>
#include <string>

#include "shell/sidebar/SidebarWindow.hpp"

namespace velmora::sidebar {

// A browser window's side of the sidebar as functions, for a window that provides its operations one
// by one. The tab menu offers only the items whose function is set; a pinned drop without its
// function changes nothing.
class SidebarWindowHooks final : public SidebarWindow {
 public:
  std::function<void(browser::TabId, WakesNext, RecordsClosed)> close;
  std::function<void(browser::TabId)> show;
  std::function<void()> newTab;
  std::function<void(browser::TabId, std::uint32_t)> movePinned;
  std::function<void(browser::TabId, std::uint32_t)> pinDropped;
  std::function<void(browser::TabId, const browser::DropPlace&)> unpinDropped;
  std::function<void(browser::TabId)> rest;
  std::function<void(browser::TabId)> pin;
  std::function<void(browser::TabId)> duplicate;
  std::function<void(browser::TabId)> copy;
  std::function<void(browser::TabId, const std::string&)> toNest;
  std::function<Glib::RefPtr<Gio::MenuModel>(browser::TabId)> folders;
  std::function<Glib::RefPtr<Gio::MenuModel>(browser::TabId)> nests;
  // Whether an item may act on the tab now and what it reads; unset, every item may, under its own title.
  std::function<TabItemState(TabMenuItem, browser::TabId)> stateOfItem;

  void closeTab(browser::TabId tab, WakesNext wakesNext, RecordsClosed recordsClosed) override {
    if (close) close(tab, wakesNext, recordsClosed);
  }
  void showTab(browser::TabId tab) override {
    if (show) show(tab);
  }
  void openCommandBarForNewTab() override {
    if (newTab) newTab();
  }
  void movePinnedTab(browser::TabId tab, std::uint32_t index) override {
    if (movePinned) movePinned(tab, index);
  }
  void pinDroppedTab(browser::TabId tab, std::uint32_t index) override {
    if (pinDropped) pinDropped(tab, index);
  }
  void unpinDroppedTab(browser::TabId tab, const browser::DropPlace& place) override {
    if (unpinDropped) unpinDropped(tab, place);
  }
  void restTab(browser::TabId tab) override {
    if (rest) rest(tab);
  }
  void pinTab(browser::TabId tab) override {
    if (pin) pin(tab);
  }
  void duplicateTab(browser::TabId tab) override {
    if (duplicate) duplicate(tab);
  }
  void copyAddress(browser::TabId tab) override {
    if (copy) copy(tab);
  }
  void moveTabToNest(browser::TabId tab, const std::string& nest) override {
    if (toNest) toNest(tab, nest);
  }
  Glib::RefPtr<Gio::MenuModel> folderSubmenu(browser::TabId tab) override { return folders ? folders(tab) : nullptr; }
  Glib::RefPtr<Gio::MenuModel> nestSubmenu(browser::TabId tab) override { return nests ? nests(tab) : nullptr; }
  bool offers(TabMenuItem item) const override;
  TabItemState itemState(TabMenuItem item, browser::TabId tab) const override {
    return stateOfItem ? stateOfItem(item, tab) : TabItemState{};
  }
};

}  // namespace velmora::sidebar
