/*
 * Connects the sidebar's rows, drops and menus to the window and the model. Callbacks that return
 * nothing go through `guarded`, which checks `alive` before it runs the action; the two menu
 * makers must return a menu, so they make the same check themselves. Showing, closing and pinning
 * tabs go to the window, while changes to folders go straight to the model.
 */
#include "shell/sidebar/SidebarCallbacks.hpp"

#include "shell/sidebar/DropRoute.hpp"
#include "shell/sidebar/SidebarRows.hpp"

namespace velmora::sidebar {

void wireSidebarCallbacks(SidebarViewController& sidebar, browser::BrowserModel& model,
                          std::shared_ptr<SidebarWindow> shared, std::weak_ptr<const void> alive) {
  // Each callback runs only while the window lives; the sidebar and the model live no longer than it.
  // The window object is kept by every callback; `window` below refers to it.
  SidebarWindow& window = *shared;
  // The wrapper holds its own copy of `shared`, so the `window` reference inside an action stays
  // valid as long as the callback exists. It forwards whatever arguments it is given, which lets
  // one wrapper serve callbacks of different shapes.
  const auto guarded = [alive, shared](auto action) {
    return [alive, shared, action](auto&&... args) {
      if (alive.expired()) return;
      action(std::forward<decltype(args)>(args)...);
    };
  };
  sidebar.onSelectTab = guarded([&window](browser::TabId tab) { window.showTab(tab); });
  sidebar.onCloseTab = guarded([&window](browser::TabId tab) {
    window.closeTab(tab, SidebarWindow::WakesNext::yes, SidebarWindow::RecordsClosed::yes);
  });
  sidebar.onNewTab = guarded([&window] { window.openCommandBarForNewTab(); });
  // The folder is looked up when the row is pressed, so one that no longer exists is ignored and
  // the new state is the opposite of the current one.
  sidebar.onToggleFolder = guarded([&model](browser::FolderId id) {
    const auto folder = model.folder(id);
    const auto nest = model.nestOfFolder(id);
    if (!folder || !nest) return;
    model.setFolderOpen(*nest, id, folder->isOpen ? browser::FolderState::closed : browser::FolderState::open);
  });
  sidebar.onDrop = guarded([&model, &window](const browser::DragItem& item, const browser::DropPlace& place) {
    const RowItem row = rowItem(item);
    const bool isCopy = row.kind == RowItem::Kind::tab && model.isPinnedCopy(row.id);
    // Three of the routes concern the pinned list and go to the window. Whatever else routeDrop
    // returns becomes a plain move in the model, with the original item and place.
    const DropRoute route = routeDrop(row, isCopy, place);
    if (const auto* move = std::get_if<DropRoute::MovePinned>(&route.value)) {
      window.movePinnedTab(row.id, move->index);
    } else if (const auto* pin = std::get_if<DropRoute::Pin>(&route.value)) {
      window.pinDroppedTab(row.id, pin->index);
    } else if (const auto* unpin = std::get_if<DropRoute::Unpin>(&route.value)) {
      window.unpinDroppedTab(row.id, unpin->place);
    } else {
      model.moveItem(item, place);
    }
  });
  sidebar.makeTabMenu = [alive, shared, &model](browser::TabId tab) -> Glib::RefPtr<Gio::MenuModel> {
    if (alive.expired()) return {};
    std::optional<std::string> figure;
    // A tab the model does not find leaves the figure empty, and the menu then reads just "Rest
    // tab".
    if (const auto found = model.tab(tab)) figure = found->memoryFigure.peek();
    return tabMenu(
        tab, figure, shared->folderSubmenu(tab), shared->nestSubmenu(tab),
        [&shared](TabMenuItem item) { return shared->offers(item); },
        [&shared, tab](TabMenuItem item) { return shared->itemState(item, tab); });
  };
  sidebar.makeFolderMenu = [alive](browser::FolderId folder) -> Glib::RefPtr<Gio::MenuModel> {
    if (alive.expired()) return {};
    return folderMenu(folder);
  };

  // A reference, so that the assignments below reach the sidebar's own handlers and not a copy.
  SidebarMenuHandlers& menu = sidebar.menuHandlers();
  menu.restTab = guarded([&window](std::uint64_t tab) { window.restTab(tab); });
  menu.pinTab = guarded([&window](std::uint64_t tab) { window.pinTab(tab); });
  menu.duplicateTab = guarded([&window](std::uint64_t tab) { window.duplicateTab(tab); });
  menu.copyAddress = guarded([&window](std::uint64_t tab) { window.copyAddress(tab); });
  menu.closeTab = guarded([&window](std::uint64_t tab) {
    window.closeTab(tab, SidebarWindow::WakesNext::yes, SidebarWindow::RecordsClosed::yes);
  });
  // The others close without waking the tab left in front.
  menu.closeOtherTabs = guarded([&model, &window](std::uint64_t tab) {
    for (const browser::TabId other : model.otherTabIDs(tab)) {
      window.closeTab(other, SidebarWindow::WakesNext::no, SidebarWindow::RecordsClosed::yes);
    }
  });
  menu.moveToFolder =
      guarded([&model](std::uint64_t tab, std::uint64_t folder) { model.moveTabToFolder(tab, folder); });
  menu.moveToNest = guarded([&window](std::uint64_t tab, const std::string& nest) { window.moveTabToNest(tab, nest); });
  menu.renameFolder = guarded([&sidebar, &model, alive](std::uint64_t folder) {
    // The name is delivered through a second callback that `guarded` does not cover, so it checks
    // `alive` again. Without a name the folder keeps the one it has.
    sidebar.renameFolder(folder, [&model, alive, folder](std::optional<std::string> name) {
      if (!alive.expired() && name) model.renameFolder(folder, *name);
    });
  });
  menu.deleteFolder = guarded([&model](std::uint64_t folder) { model.deleteFolder(folder); });
}

}  // namespace velmora::sidebar
