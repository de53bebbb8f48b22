/*
 * Fills the two menus with items that carry a typed target, and builds the action states that mark
 * one of them. Both fill functions clear the menu first, so filling it again leaves no old items.
 * Items and marks share the `FolderTarget` and `NestTarget` types, because a target and a state
 * match only when both type and value are equal.
 */
#include "shell/window/MoveMenus.hpp"

#include <glibmm/variant.h>

#include <limits>
#include <string_view>
#include <tuple>

#include "shell/sidebar/SidebarMenus.hpp"

namespace velmora::window {

namespace {

using FolderTarget = std::tuple<guint64, guint64>;
using NestTarget = std::tuple<guint64, Glib::ustring>;

Glib::RefPtr<Gio::MenuItem> item(std::string_view title, const char* action, const Glib::VariantBase& target) {
  // Folder and Nest names are the user's: an underscore in one is shown, never read as a mnemonic.
  auto entry = Gio::MenuItem::create(sidebar::menuLabel(title), "");
  // The target is attached as a variant, not written into the action's name, so a Nest id needs no
  // quoting.
  entry->set_action_and_target(std::string("win.") + action, target);
  return entry;
}

}  // namespace

void fillFolderMenu(Gio::Menu& menu, std::optional<std::uint64_t> tab, const std::vector<FolderChoice>& folders,
                    std::optional<std::uint64_t> holdingFolder) {
  menu.remove_all();
  if (!tab) return;
  if (!folders.empty()) {
    auto list = Gio::Menu::create();
    for (const FolderChoice& folder : folders)
      list->append_item(item(folder.name, kMoveTabToFolder, Glib::Variant<FolderTarget>::create({*tab, folder.id})));
    menu.append_section(list);
  }
  auto commands = Gio::Menu::create();
  const auto tabTarget = Glib::Variant<guint64>::create(*tab);
  commands->append_item(item("New folder", kNewFolderWithTab, tabTarget));
  if (holdingFolder) commands->append_item(item("Remove from folder", kRemoveFromFolder, tabTarget));
  menu.append_section(commands);
}

void fillNestMenu(Gio::Menu& menu, std::optional<std::uint64_t> tab, const std::vector<NestChoice>& nests) {
  menu.remove_all();
  if (!tab) return;
  for (const NestChoice& nest : nests)
    menu.append_item(item(nest.name, kMoveTabToNest, Glib::Variant<NestTarget>::create({*tab, nest.id})));
}

// For tab 7 in folder 3 the state is (7, 3), the same pair `fillFolderMenu` gives that folder's
// item.
Glib::VariantBase folderMark(std::uint64_t tab, std::optional<std::uint64_t> holdingFolder) {
  // A loose tab marks no folder: no folder has the largest id.
  return Glib::Variant<FolderTarget>::create({tab, holdingFolder.value_or(std::numeric_limits<guint64>::max())});
}

// The order, tab and then Nest id, must stay that of the targets in `fillNestMenu`.
Glib::VariantBase nestMark(std::uint64_t tab, const std::optional<std::string>& holdingNest) {
  return Glib::Variant<NestTarget>::create({tab, holdingNest.value_or("")});
}

}  // namespace velmora::window
