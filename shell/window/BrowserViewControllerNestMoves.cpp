/*
 * Builds the menus that list where a tab can go and carries out its move to another Nest. Filling
 * a submenu also marks the tab's present place, through a window action for folders and through
 * the sidebar for Nests. A move checks its target against the current Nest list, then runs as a
 * task tied to the window's lifetime.
 */
#include <giomm/menu.h>
#include <giomm/simpleaction.h>
#include <gtkmm/applicationwindow.h>

#include <algorithm>

#include "shell/base/Log.hpp"
#include "shell/sidebar/SidebarMenus.hpp"
#include "shell/window/BrowserViewController.hpp"
#include "shell/window/MoveMenus.hpp"

// The tab menus' "Move to folder" and "Move to Nest".
namespace velmora::window {

void BrowserViewController::fillFolderMenu(Gio::Menu& menu, std::optional<browser::TabId> tab) {
  std::vector<FolderChoice> folders;
  for (const browser::Folder& folder : model_->folders()) folders.push_back({folder.id, folder.name});
  const auto holding = tab ? model_->folderOfTab(*tab) : std::nullopt;
  ::velmora::window::fillFolderMenu(menu, tab, folders, holding);
  if (!tab) return;
  // The holding folder's item shows chosen through its action's state.
  auto* window = dynamic_cast<Gtk::ApplicationWindow*>(toplevel());
  if (window == nullptr) return;
  // The window has one action under this name, so its state tells of the tab whose menu was filled
  // last.
  if (auto action = std::dynamic_pointer_cast<Gio::SimpleAction>(window->lookup_action(kMoveTabToFolder)))
    action->set_state(folderMark(*tab, holding));
}

Glib::RefPtr<Gio::MenuModel> BrowserViewController::folderSubmenu(browser::TabId tab) {
  auto menu = Gio::Menu::create();
  fillFolderMenu(*menu, tab);
  return menu;
}

Glib::RefPtr<Gio::MenuModel> BrowserViewController::nestSubmenu(browser::TabId tab) {
  auto menu = Gio::Menu::create();
  if (services_.nests == nullptr || model_->isPinnedCopy(tab)) return menu;
  const auto nests = services_.nests->nestList();
  // One Nest leaves nowhere to go; with two, both are listed, the tab's own included.
  if (nests.size() < 2) return menu;
  for (const auto& nest : nests) menu->append_item(sidebar::moveToNestItem(tab, nest.id, nest.name));
  sidebar_->markNestOfTab(tab, model_->nestOfTab(tab).value_or(""));
  return menu;
}

void BrowserViewController::moveTabToNest(browser::TabId tab, const std::string& nest) {
  if (services_.nests == nullptr) return;
  const auto nests = services_.nests->nestList();
  if (std::none_of(nests.begin(), nests.end(), [&](const auto& each) { return each.id == nest; })) return;
  // Read before the move, which may change the active tab.
  const bool wasActive = model_->activeTabID() == tab;
  // The values go in as arguments: captures would die with the lambda while the task still runs.
  base::spawn(
      [](BrowserViewController& self, browser::TabId moving, std::string target, bool front) -> base::Task<void> {
        // The test below is on the optional, not its bool: false still means the tab moved,
        // without a reload.
        const std::optional<bool> reloaded = co_await self.model_->moveTabToNest(moving, target);
        // Nothing moved (the tab already lies in that Nest, or it is gone): nothing to show or log.
        if (!reloaded) co_return;
        self.showActivePage();
        if (front) self.focusPage();
        log::tabs.info("Moved a tab to another Nest, {}", *reloaded ? "reloaded" : "without a reload");
      }(*this, tab, nest, wasActive),
      lifetime_);
}

}  // namespace velmora::window
