#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interface/types/PageRecords.hpp"

// The rework of the web engine's context menu: new-window items become new-tab commands, the web
// search uses the chosen engine, save and print follow reload, writing tools go, titles are in
// sentence case and separators are tidied.
namespace velmora_core::page_view {

// The kind of one engine menu item from its identifier and, for forwarded actions, its tag.
velmora_interface::PageMenuKind page_menu_kind(std::string_view identifier, std::int64_t tag);

// The kind of a submenu from the identifier and tag of its first item.
velmora_interface::PageMenuKind submenu_kind(std::string_view firstIdentifier, std::int64_t firstTag);

// The title in sentence case, or none when the engine's title stays.
std::optional<std::string> page_menu_title(velmora_interface::PageMenuKind kind, std::string_view title);

std::vector<velmora_interface::PageMenuEntry> page_menu(const std::vector<velmora_interface::PageMenuItem>& items,
                                                        const velmora_interface::PageMenuContext& context);

}  // namespace velmora_core::page_view
