/*
 * Turns a parsed sidebar record into import records: spaces become Nests and favourites become one
 * flat list of tabs. import_from takes the record by value, and its texts are moved down through
 * collect_nests, import_nest and collect_tabs to web_tab, which turns away addresses that can't be
 * imported. One `skipped` counter is passed by reference along the whole path, so a tab dropped at
 * any depth is counted. The spaces share one FoldedNames, and each Nest's name has to be added
 * there before the next space asks for its own.
 */
#include "core/import/operations/ImportFrom.hpp"

#include <algorithm>

#include "core/import/Counts.hpp"
#include "core/import/WebAddress.hpp"
#include "core/import/operations/ImportedText.hpp"
#include "core/rules/history/HistoryRules.hpp"
#include "core/rules/nests/NestRules.hpp"
#include "core/rules/text/Text.hpp"

namespace velmora_core::import {

namespace {

using velmora_import::addSaturating;
using velmora_import::file::Item;

// A cleaned name without control characters, else the cleaned fallback, else the last resort.
std::string name_or(const std::optional<std::string>& name, std::string_view fallback, std::string_view lastResort) {
  if (auto cleaned = nests::clean_name(without_controls(name.value_or("")))) return std::move(*cleaned);
  if (auto cleaned = nests::clean_name(without_controls(fallback))) return std::move(*cleaned);
  return std::string(lastResort);
}

}  // namespace

std::optional<vi::ImportTab> web_tab(std::string title, std::string url) {
  if (!velmora_import::is_web_address(url)) return std::nullopt;
  // An address longer than any the history records would be cut to lead elsewhere.
  if (url.size() > history::longestRecordedAddress) return std::nullopt;
  return vi::ImportTab{imported_title(title), std::move(url)};
}

std::vector<std::string> folded_names(const vi::ImportNaming& naming) {
  std::vector<std::string> out;
  out.reserve(naming.taken.size());
  for (const auto& name : naming.taken) out.push_back(text::toLower(text::trimWhiteSpace(name)));
  return out;
}

void collect_tabs(std::vector<Item>&& items, std::vector<vi::ImportTab>& target, std::uint32_t& skipped) {
  for (auto& item : items) {
    if (auto* tab = std::get_if<Item::Tab>(&item.value)) {
      if (auto imported = web_tab(std::move(tab->title), std::move(tab->url))) {
        target.push_back(std::move(*imported));
      } else {
        addSaturating(skipped, 1);
      }
    } else {
      // The folder's own name is dropped: its tabs join the same target at the place where the
      // folder stood. The recursion goes as deep as the folders are nested.
      collect_tabs(std::move(std::get<Item::Folder>(item.value).items), target, skipped);
    }
  }
}

FoldedNames::FoldedNames(std::vector<std::string> folded)
    : folded_(std::make_move_iterator(folded.begin()), std::make_move_iterator(folded.end())) {}

bool FoldedNames::used(std::string_view name) const { return folded_.contains(text::toLower(name)); }

void FoldedNames::add(std::string_view name) { folded_.insert(text::toLower(name)); }

std::string FoldedNames::unique(const std::string& name) {
  std::string whole = fitted(name, nests::maxNameLength);
  if (!used(whole)) return whole;
  std::uint64_t first = 2;
  // Suffixes are tried by digit count, as a longer number leaves less room for the name: with a
  // limit of 40, " 2" to " 9" leave 38 characters and " 10" to " 99" leave 37. Nineteen digits is
  // the most whose last number, 10^19 - 1, still fits 64 bits.
  for (std::size_t digits = 1; digits <= 19; ++digits) {
    const std::uint64_t last = first < 10 ? 9 : first * 10 - 1;
    const std::size_t suffixLength = digits + 1;
    const std::size_t room = nests::maxNameLength > suffixLength ? nests::maxNameLength - suffixLength : 0;
    const std::string base = fitted(name, room);
    const std::string family = text::toLower(base) + '\n' + std::to_string(digits);
    // A reference into the map, so the steps of the loop below are remembered. Once "Work" has
    // been given "Work 2", a later "work" falls into the same family and starts at 3.
    auto& next = nextSuffix_.try_emplace(family, first).first->second;
    for (; next <= last; ++next) {
      std::string candidate = base + " " + std::to_string(next);
      if (!used(candidate)) {
        ++next;
        return candidate;
      }
    }
    first = first < 10 ? 10 : first * 10;
  }
  // Out of reach: a 64-bit count of names in one import.
  return whole;
}

vi::ImportNest import_nest(velmora_import::file::Space&& space, const vi::ImportNaming& naming, FoldedNames& folded,
                           std::uint32_t& skipped) {
  const std::string name = name_or(space.name, naming.untitledNest, "Arc");
  vi::ImportNest nest;
  nest.profile = space.profile;
  // Only a folder pinned at the top level stays a folder; those inside it are flattened. A pinned
  // tab beside a folder holding two web tabs and a subfolder with one more gives 4 tabs and 1
  // folder.
  for (auto& item : space.pinned) {
    if (auto* tab = std::get_if<Item::Tab>(&item.value)) {
      if (auto imported = web_tab(std::move(tab->title), std::move(tab->url))) {
        nest.entries.push_back(
            vi::ImportEntry{vi::ImportEntry::Tab{std::move(imported->title), std::move(imported->url)}});
        addSaturating(nest.tabs, 1);
      } else {
        addSaturating(skipped, 1);
      }
    } else {
      auto& folder = std::get<Item::Folder>(item.value);
      std::vector<vi::ImportTab> tabs;
      collect_tabs(std::move(folder.items), tabs, skipped);
      addSaturating(nest.folders, 1);
      // Counted before `tabs` is moved into the entry below. A folder whose tabs were all skipped
      // is still kept and counted.
      addSaturating(nest.tabs, tabs.size());
      nest.entries.push_back(vi::ImportEntry{vi::ImportEntry::Folder{
          fitted(name_or(folder.name, naming.untitledFolder, "Untitled folder"), nests::maxNameLength),
          std::move(tabs)}});
    }
  }
  nest.name = folded.unique(name);
  return nest;
}

std::vector<vi::ImportNest> collect_nests(std::vector<velmora_import::file::Space>&& spaces,
                                          const vi::ImportNaming& naming, std::uint32_t& skipped) {
  FoldedNames folded(folded_names(naming));
  std::vector<vi::ImportNest> nests;
  nests.reserve(spaces.size());
  for (auto& space : spaces) {
    nests.push_back(import_nest(std::move(space), naming, folded, skipped));
    // import_nest picks a free name but doesn't record it. Without this step two spaces named
    // "Work" would both come out as "Work".
    folded.add(nests.back().name);
  }
  return nests;
}

vi::SidebarImport import_from(velmora_import::file::SidebarFile file, const vi::ImportNaming& naming) {
  vi::SidebarImport out;
  out.nests = collect_nests(std::move(file.spaces), naming, out.skipped);
  // Pointers are sorted so that the groups stay in place. The sort is stable: groups of one
  // profile keep their order in the file, which decides the order of the flat list.
  std::vector<velmora_import::file::FavoriteGroup*> groups;
  for (auto& group : file.favorites) groups.push_back(&group);
  std::stable_sort(groups.begin(), groups.end(), [](const auto* a, const auto* b) { return a->profile < b->profile; });
  for (auto* group : groups) collect_tabs(std::move(group->items), out.favorites, out.skipped);
  return out;
}

}  // namespace velmora_core::import
