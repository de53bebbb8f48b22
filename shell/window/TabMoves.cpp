/*
 * Builds the menus that offer a tab's destinations and carries out the move to another Nest. The
 * menus are filled afresh from the model and the Nest list on each call, while the mark on the
 * current place is set separately, through the window's action or the host. The move itself runs
 * as a coroutine bound to this object's lifetime, and refreshes the page area only once the model
 * reports a result.
 */
#include "shell/window/TabMoves.hpp"

#include <giomm/simpleaction.h>
#include <gtkmm/applicationwindow.h>

#include <algorithm>

#include "shell/base/Log.hpp"
#include "shell/base/Task.hpp"
#include "shell/sidebar/SidebarMenus.hpp"
#include "shell/window/MoveMenus.hpp"

namespace velmora::window {

TabMoves::TabMoves(browser::BrowserModel& model, Host host) : model_(model), host_(std::move(host)) {}

void TabMoves::fillFolderMenu(Gio::Menu& menu, std::optional<browser::TabId> tab) {
  std::vector<FolderChoice> folders;
  for (const browser::Folder& folder : model_.folders()) folders.push_back({folder.id, folder.name});
  const auto holding = tab ? model_.folderOfTab(*tab) : std::nullopt;
  ::velmora::window::fillFolderMenu(menu, tab, folders, holding);
  if (!tab) return;
  // The holding folder's item shows chosen through its action's state.
  auto* window = dynamic_cast<Gtk::ApplicationWindow*>(host_.toplevel());
  if (window == nullptr) return;
  if (auto action = std::dynamic_pointer_cast<Gio::SimpleAction>(window->lookup_action(kMoveTabToFolder)))
    action->set_state(folderMark(*tab, holding));
}

Glib::RefPtr<Gio::MenuModel> TabMoves::folderSubmenu(browser::TabId tab) {
  auto menu = Gio::Menu::create();
  fillFolderMenu(*menu, tab);
  return menu;
}

Glib::RefPtr<Gio::MenuModel> TabMoves::nestSubmenu(browser::TabId tab) {
  auto menu = Gio::Menu::create();
  if (host_.nests == nullptr || model_.isPinnedCopy(tab)) return menu;
  const auto nests = host_.nests->nestList();
  // With fewer than two Nests there is nowhere else to move to, so the submenu stays empty.
  if (nests.size() < 2) return menu;
  for (const auto& nest : nests) menu->append_item(sidebar::moveToNestItem(tab, nest.id, nest.name));
  host_.markNestOfTab(tab, model_.nestOfTab(tab).value_or(""));
  return menu;
}

void TabMoves::moveTabToNest(browser::TabId tab, const std::string& nest) {
  if (host_.nests == nullptr) return;
  const auto nests = host_.nests->nestList();
  if (std::none_of(nests.begin(), nests.end(), [&](const auto& each) { return each.id == nest; })) return;
  // Read before the move suspends, because the active tab can change while it runs.
  const bool wasActive = model_.activeTabID() == tab;
  // The lambda takes its values as parameters, which the coroutine frame copies; captures would
  // die with the temporary closure at the first suspension.
  base::spawn(
      [](TabMoves& self, browser::TabId moving, std::string target, bool front) -> base::Task<void> {
        const std::optional<bool> reloaded = co_await self.model_.moveTabToNest(moving, target);
        // Nothing moved (the tab already lies in that Nest, or it is gone): nothing to show or log.
        if (!reloaded) co_return;
        self.host_.showActivePage();
        if (front) self.host_.focusPage();
        log::tabs.info("Moved a tab to another Nest, {}", *reloaded ? "reloaded" : "without a reload");
      }(*this, tab, nest, wasActive),
      lifetime_);
}

}  // namespace velmora::window
