/*
 * Passes the model's tabs, lists and pinned copies to the core's rules and turns the answers back
 * into the model's types. Rest states go through coreRest on the way, while list items and shown
 * rows are already core records and pass unchanged. The rest check starts in
 * BrowserModel::restOutcomeFor, which gathers the entries that restOutcomeOfTab hands on.
 */
#include "shell/browser/CoreAdapters.hpp"

#include "shell/browser/Folder.hpp"
#include "shell/interface/CoreOperations.hpp"

namespace velmora::browser {

namespace vi = velmora_interface;

namespace {

std::vector<vi::NestTabUse> tabUses(const std::vector<TabUse>& tabs) {
  std::vector<vi::NestTabUse> uses;
  uses.reserve(tabs.size());
  for (const auto& [bytes, rest] : tabs) uses.push_back({bytes, coreRest(rest)});
  return uses;
}

std::vector<vi::TabRestEntry> restEntries(const std::vector<RestEntry>& entries) {
  std::vector<vi::TabRestEntry> out;
  out.reserve(entries.size());
  for (const auto& entry : entries) out.push_back({entry.id, entry.hasPage, coreRest(entry.rest), entry.shown});
  return out;
}

}  // namespace

std::uint32_t findCountLimitValue() {
  // Set by the first call and kept for the process, so a later change in the core would not show.
  static const std::uint32_t limit = velmora::core::findCountLimit();
  return limit;
}

vi::CopiesSynced syncCopiesOfPinnedTabs(const std::vector<std::string>& pinned,
                                        const std::vector<std::pair<std::string, TabId>>& copies) {
  std::vector<vi::PinnedCopy> records;
  records.reserve(copies.size());
  for (const auto& [key, tab] : copies) records.push_back({key, tab});
  return velmora::core::syncCopies(pinned, records);
}

std::vector<TabId> shownTabIDsOfList(const std::vector<ListItem>& items, std::optional<TabId> active) {
  return velmora::core::shownTabs(items, active);
}

std::vector<ListRow> shownRowsOfList(const std::vector<ListItem>& items, std::optional<TabId> active) {
  return velmora::core::shownRows(items, active);
}

std::vector<TabId> tabsToCloseBesides(const std::vector<ListItem>& items, TabId keep) {
  return velmora::core::tabsToCloseOthers(items, keep);
}

std::optional<std::optional<TabId>> restOutcomeOfTab(TabId tab, const std::vector<RestEntry>& listEntries,
                                                     const std::vector<RestEntry>& pinnedEntries,
                                                     std::optional<TabId> active) {
  // The core takes the pinned entries first, the reverse of this function's own parameters; both
  // have the same type, so a swap would still compile.
  const auto outcome = velmora::core::restOutcome(restEntries(pinnedEntries), restEntries(listEntries), active, tab);
  if (!outcome) return std::nullopt;
  // The outer value is set even when the core leaves no tab active. canRest tests only the outer
  // one, so merging the two would refuse such a rest.
  return std::optional<std::optional<TabId>>(outcome->active);
}

std::optional<std::string> folderFigureOfTabs(const std::vector<TabUse>& tabs) {
  return velmora::core::folderFigure(tabUses(tabs));
}

std::optional<std::string> nestFigureOfTabs(const std::vector<TabUse>& tabs) {
  return velmora::core::nestFigure(tabUses(tabs));
}

std::optional<std::string> folderFigure(const Folder& folder, MemoryFigures figures) {
  std::vector<TabUse> uses;
  uses.reserve(folder.tabs.size());
  for (const auto& tab : folder.tabs) {
    // Stays empty when figures are hidden, so the tab still counts by its rest state and its
    // memory is not even read.
    std::optional<std::uint64_t> bytes;
    if (figures == MemoryFigures::shown) bytes = tab->memoryBytes.get();
    uses.emplace_back(bytes, tab->restState.get());
  }
  return folderFigureOfTabs(uses);
}

}  // namespace velmora::browser
