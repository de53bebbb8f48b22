/*
 * Flattens a list of loose tabs and folders into the rows on show, keeping the list's order.
 * shown_tabs filters the result of shown_rows instead of walking the entries itself, so both
 * follow one rule for closed folders. Nothing is kept between calls.
 */
#include "core/rules/folders/FolderRules.hpp"

#include "core/rules/nests/NestRules.hpp"

namespace velmora_core::folders {

namespace vi = velmora_interface;

std::vector<vi::ShownRow> shown_rows(const std::vector<vi::ListEntry>& entries,
                                     const std::optional<std::uint64_t>& active) {
  std::vector<vi::ShownRow> rows;
  rows.reserve(entries.size());
  for (const vi::ListEntry& entry : entries) {
    if (const auto* tab = std::get_if<vi::ListEntry::Tab>(&entry.value)) {
      rows.push_back({vi::ShownRow::Tab{tab->id, false}});
      continue;
    }
    const auto& folder = std::get<vi::ListEntry::Folder>(entry.value);
    rows.push_back({vi::ShownRow::Folder{folder.id}});
    for (const std::uint64_t id : folder.tabs) {
      // With tabs 4, 5 and 6 in a closed folder and 5 active, only 5 gets a row, indented.
      if (folder.open || (active && id == *active)) rows.push_back({vi::ShownRow::Tab{id, true}});
    }
  }
  return rows;
}

std::vector<std::uint64_t> shown_tabs(const std::vector<vi::ListEntry>& entries,
                                      const std::optional<std::uint64_t>& active) {
  std::vector<std::uint64_t> ids;
  for (const vi::ShownRow& row : shown_rows(entries, active)) {
    if (const auto* tab = std::get_if<vi::ShownRow::Tab>(&row.value)) ids.push_back(tab->id);
  }
  return ids;
}

std::string folder_name(std::string_view input, std::string_view current) {
  // The current name is returned as it stands, without being cleaned again.
  return nests::clean_name(input).value_or(std::string(current));
}

}  // namespace velmora_core::folders
