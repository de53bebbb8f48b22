#pragma once

#include <giomm/menu.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The main menu's "Move to folder" and "Move to Nest" submenus, filled for the active tab of the
// window the menu opens from each time it opens. Items name the window's actions ("win.…") and carry
// the tab, so a later change of the active tab cannot redirect them.
namespace velmora::window {

// The window actions the items call.
inline constexpr const char* kMoveTabToFolder = "move-tab-to-folder";    // (tab, folder)
inline constexpr const char* kNewFolderWithTab = "new-folder-with-tab";  // tab
inline constexpr const char* kRemoveFromFolder = "remove-from-folder";   // tab
inline constexpr const char* kMoveTabToNest = "move-tab-to-nest";        // (tab, Nest id)

struct FolderChoice {
  std::uint64_t id = 0;
  std::string name;
};

struct NestChoice {
  std::string id;
  std::string name;
};

// No tab: the menu stays empty. Otherwise one item per folder of the list on screen, then (in a
// section of its own, so a separator shows when there are folders) "New folder" and, for a tab in a
// folder, "Remove from folder".
void fillFolderMenu(Gio::Menu& menu, std::optional<std::uint64_t> tab, const std::vector<FolderChoice>& folders,
                    std::optional<std::uint64_t> holdingFolder);
// No tab: empty. Otherwise one item per Nest in list order.
void fillNestMenu(Gio::Menu& menu, std::optional<std::uint64_t> tab, const std::vector<NestChoice>& nests);

// The states of the stateful move actions that mark the folder or Nest holding the tab (GTK shows
// the item whose target equals its action's state as chosen).
Glib::VariantBase folderMark(std::uint64_t tab, std::optional<std::uint64_t> holdingFolder);
Glib::VariantBase nestMark(std::uint64_t tab, const std::optional<std::string>& holdingNest);

}  // namespace velmora::window
