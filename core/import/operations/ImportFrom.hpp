#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/import/file/SidebarFile.hpp"
#include "interface/types/ImportRecords.hpp"

// Turning a sidebar record into the import records that cross the interface: one Nest per space
// with a cleaned name unique against the taken names and the earlier spaces, its pinned tabs and
// folders, and the favourites as a flat list. Only web addresses come through.
namespace velmora_core::import {

namespace vi = velmora_interface;

// A tab with its title cleaned (imported_title), when the address is a web address no longer
// than the longest address the history records.
std::optional<vi::ImportTab> web_tab(std::string title, std::string url);

// The taken names trimmed and lower-cased.
std::vector<std::string> folded_names(const vi::ImportNaming& naming);

// Appends the web tabs of the items, folders flattened depth first; every other tab adds 1 to
// `skipped`.
void collect_tabs(std::vector<velmora_import::file::Item>&& items, std::vector<vi::ImportTab>& target,
                  std::uint32_t& skipped);

// The lower-case forms of the names already used: the taken names, then each imported Nest's.
class FoldedNames {
 public:
  explicit FoldedNames(std::vector<std::string> folded);
  // The name, fitted to 40 characters, when its lower-case form is unused, otherwise the first of
  // the name fitted to leave room for " 2", " 3", … followed by that suffix whose lower-case form
  // is unused. Never more than 40 characters.
  std::string unique(const std::string& name);
  void add(std::string_view name);

 private:
  bool used(std::string_view name) const;
  std::unordered_set<std::string> folded_;
  // The candidates with a suffix of one digit count are the lower-case base (the name cut to
  // fit that suffix) followed by the number, whatever the name was. Per such family, the number
  // to try first: every smaller one was found in use, and used names are never given back, so
  // each family is searched only once however many names fall into it.
  std::unordered_map<std::string, std::uint64_t> nextSuffix_;
};

// These take the record's texts over rather than copying them.
vi::ImportNest import_nest(velmora_import::file::Space&& space, const vi::ImportNaming& naming, FoldedNames& folded,
                           std::uint32_t& skipped);

std::vector<vi::ImportNest> collect_nests(std::vector<velmora_import::file::Space>&& spaces,
                                          const vi::ImportNaming& naming, std::uint32_t& skipped);

// Cannot fail: a record without spaces and favourites gives an empty import.
vi::SidebarImport import_from(velmora_import::file::SidebarFile file, const vi::ImportNaming& naming);

}  // namespace velmora_core::import
