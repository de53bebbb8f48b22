/*
 * Sums up a repair's damaged tables as the parts of the saved data that a user knows, by way of a
 * fixed list from table name to part.
 */
#include "shell/storage/MendedStore.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

namespace velmora {

namespace {

// The part each table of the store belongs to.
std::optional<SavedPart> partOf(std::string_view table) {
  static constexpr std::array<std::pair<std::string_view, SavedPart>, 13> parts{{
      {"session_windows", SavedPart::lastSession},
      {"session_folders", SavedPart::lastSession},
      {"session_tabs", SavedPart::lastSession},
      {"session_pinned", SavedPart::pinnedPages},
      {"session_active_pinned", SavedPart::pinnedPages},
      {"pinned_tabs", SavedPart::pinnedTabs},
      {"nests", SavedPart::nests},
      {"login_groups", SavedPart::nestLogins},
      {"history_items", SavedPart::history},
      {"history_visits", SavedPart::history},
      {"site_permissions", SavedPart::siteSettings},
      {"site_zoom", SavedPart::siteSettings},
      {"connections", SavedPart::connections},
  }};
  for (const auto& [name, part] : parts)
    if (name == table) return part;
  return std::nullopt;
}

}  // namespace

std::vector<LostPart> MendedStore::lostParts() const {
  // Keyed by part, so tables that share one fold into a single entry and the answer comes out in
  // enum order.
  std::map<SavedPart, bool> whole;
  for (const auto& table : lost) {
    if (!table.unreadable) continue;
    const auto part = partOf(table.table);
    // A table name missing from the list is left out of the answer.
    if (!part) continue;
    auto [it, added] = whole.emplace(*part, table.keptRows == 0);
    // One table with kept rows is enough to make the loss partial: history_items with 0 kept, then
    // history_visits with 5, turns true into false.
    if (!added) it->second = it->second && table.keptRows == 0;
  }
  std::vector<LostPart> parts;
  for (const auto& [part, all] : whole) parts.push_back({part, all});
  return parts;
}

bool MendedStore::lostLoginGroups() const {
  // Unlike `lostParts`, this ignores `unreadable`.
  return std::ranges::any_of(lost, [](const auto& table) { return table.table == "login_groups"; });
}

}  // namespace velmora
