#pragma once

#include <giomm/menu.h>
#include <giomm/simpleactiongroup.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The sidebar's context menus as menu models, and the "sidebar" action group their items call. Every
// item carries the tab or folder it acts on, so a menu always acts on the row it was opened for.
namespace velmora::sidebar {

// The name of the action group the sidebar's root view holds.
inline constexpr std::string_view kSidebarActions = "sidebar";

// A menu label with its underscores doubled, so that none is read as a mnemonic.
std::string menuLabel(std::string_view text);

// "Rest tab", or with a memory figure "Rest tab", a tab and "frees ≈ " and the figure ("≈ " only when
// the figure does not begin with it).
std::string restTabTitle(const std::optional<std::string>& memoryFigure);

// The items of the tab menu, in order.
enum class TabMenuItem {
  restTab,
  pinTab,
  duplicateTab,
  moveToFolder,
  moveToNest,
  copyAddress,
  closeTab,
  closeOtherTabs
};

// How an item of the tab menu shows for its tab now: whether it may act, and the title it reads
// where the title follows the tab ("Unpin tab" on a pinned tab); none keeps the item's own.
struct TabItemState {
  bool enabled = true;
  std::optional<std::string> title;
};

// The tab menu: Rest tab, Pin tab, Duplicate tab, Move to folder ▸, Move to Nest ▸ | Copy address |
// Close tab, Close other tabs, without the items `offered` refuses (all by default). The submenus are
// what the window fills in for the tab; an empty "Move to Nest" submenu shows as a disabled item (a
// pinned tab, or a single Nest). An item whose `state` is not enabled shows disabled, and an item
// whose state carries a title reads it (all are enabled under their own titles by default).
Glib::RefPtr<Gio::Menu> tabMenu(std::uint64_t tab, const std::optional<std::string>& memoryFigure,
                                const Glib::RefPtr<Gio::MenuModel>& folderSubmenu,
                                const Glib::RefPtr<Gio::MenuModel>& nestSubmenu,
                                const std::function<bool(TabMenuItem)>& offered = {},
                                const std::function<TabItemState(TabMenuItem)>& state = {});
// The folder menu: Rename folder, Delete folder.
Glib::RefPtr<Gio::Menu> folderMenu(std::uint64_t folder);

// Marks, in the "Move to Nest" submenu about to open, the Nest that holds the tab.
void markNestOfTab(Gio::SimpleActionGroup& group, std::uint64_t tab, const std::string& nest);

// An item of the window's "Move to Nest" submenu: move the tab to a Nest.
Glib::RefPtr<Gio::MenuItem> moveToNestItem(std::uint64_t tab, const std::string& nest, std::string_view name);

// What the menus' items do; a handler left empty does nothing.
struct SidebarMenuHandlers {
  std::function<void(std::uint64_t tab)> restTab;
  std::function<void(std::uint64_t tab)> pinTab;
  std::function<void(std::uint64_t tab)> duplicateTab;
  std::function<void(std::uint64_t tab)> copyAddress;
  std::function<void(std::uint64_t tab)> closeTab;
  std::function<void(std::uint64_t tab)> closeOtherTabs;
  std::function<void(std::uint64_t tab, std::uint64_t folder)> moveToFolder;
  std::function<void(std::uint64_t tab, const std::string& nest)> moveToNest;
  std::function<void(std::uint64_t folder)> renameFolder;
  std::function<void(std::uint64_t folder)> deleteFolder;
};

// The action group behind the menus' items, each action reading the handler at the time it runs.
Glib::RefPtr<Gio::SimpleActionGroup> sidebarActions(std::shared_ptr<SidebarMenuHandlers> handlers);

}  // namespace velmora::sidebar
