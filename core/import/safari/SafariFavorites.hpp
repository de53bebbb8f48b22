#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/import/file/SidebarFile.hpp"

// The Favorites folder of a Netscape bookmark page as Safari exports it. The folder is found by
// its place in the page, not by its title.
namespace velmora_import::safari {

struct Favorites {
  std::vector<file::Item> items;
  std::uint32_t skipped{};
};

// The page does not begin with the bookmark-file doctype.
struct NotASafariExport {
  friend bool operator==(const NotASafariExport&, const NotASafariExport&) = default;
};

using PageOutcome = std::variant<Favorites, NotASafariExport>;

// The Favorites items and what was skipped, not a Safari export, or the failure text
// "no Favorites folder".
std::expected<PageOutcome, std::string> favorites(std::string_view page);

// One space without name or emoji, profile 0, pinned = the items; no favourite groups.
file::SidebarFile sidebar(std::vector<file::Item> items);

}  // namespace velmora_import::safari
