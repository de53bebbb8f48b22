#include "core/rules/tabs/TabPlacement.hpp"

#include <algorithm>

#include "core/rules/tabs/ListSteps.hpp"

namespace velmora_core::tabs {

namespace vi = velmora_interface;

namespace {

const std::uint64_t* tabIdOf(const vi::ListEntry& entry) {
  const auto* tab = std::get_if<vi::ListEntry::Tab>(&entry.value);
  return tab ? &tab->id : nullptr;
}

bool openedBy(const std::vector<vi::OpenedTab>& pairs, std::uint64_t tab, std::uint64_t opener) {
  return std::any_of(pairs.begin(), pairs.end(),
                     [&](const vi::OpenedTab& pair) { return pair.tab == tab && pair.opener == opener; });
}

vi::TabPlace after(std::uint64_t id) { return {vi::TabPlace::After{id}}; }

}  // namespace

std::optional<vi::TabPlace> opened_tab_place(const std::vector<vi::ListEntry>& entries,
                                             const std::vector<vi::OpenedTab>& openedByPairs, std::uint64_t opener,
                                             OpenerKind kind) {
  const auto isRunTab = [&](const std::uint64_t* id) { return id && openedBy(openedByPairs, *id, opener); };

  if (kind == OpenerKind::pinned) {
    std::optional<std::uint64_t> last;
    for (const vi::ListEntry& entry : entries) {
      const std::uint64_t* id = tabIdOf(entry);
      if (!isRunTab(id)) break;
      last = *id;
    }
    return last ? after(*last) : vi::TabPlace{vi::TabPlace::Top{}};
  }

  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::uint64_t* id = tabIdOf(entries[i]);
    if (!id || *id != opener) continue;
    std::uint64_t last = opener;
    for (std::size_t j = i + 1; j < entries.size() && isRunTab(tabIdOf(entries[j])); ++j) last = *tabIdOf(entries[j]);
    return after(last);
  }

  for (const vi::ListEntry& entry : entries) {
    const auto* folder = std::get_if<vi::ListEntry::Folder>(&entry.value);
    if (!folder) continue;
    const auto at = firstIndex(folder->tabs, opener);
    if (!at) continue;
    std::uint64_t last = opener;
    for (std::size_t j = *at + 1; j < folder->tabs.size() && isRunTab(&folder->tabs[j]); ++j) last = folder->tabs[j];
    return after(last);
  }
  return std::nullopt;
}

std::optional<std::uint64_t> tab_after_close(const std::vector<std::uint64_t>& pinned,
                                             const std::vector<std::uint64_t>& tabs,
                                             const std::optional<std::uint64_t>& active, std::uint64_t closing,
                                             const std::optional<std::uint64_t>& returningTo) {
  if (active != closing) return active;
  std::vector<std::uint64_t> combined = pinned;
  combined.insert(combined.end(), tabs.begin(), tabs.end());
  const auto inCombined = firstIndex(combined, closing);
  if (inCombined && returningTo && *returningTo != closing && firstIndex(combined, *returningTo)) return returningTo;
  if (firstIndex(pinned, closing)) return neighbourOf(combined, *inCombined);
  if (const auto inTabs = firstIndex(tabs, closing)) return neighbourOf(tabs, *inTabs);
  return closing;
}

std::optional<vi::RestOutcome> rest_outcome(const std::vector<vi::TabRestEntry>& pinned,
                                            const std::vector<vi::TabRestEntry>& tabs,
                                            const std::optional<std::uint64_t>& active, std::uint64_t tab) {
  const auto hasId = [tab](const vi::TabRestEntry& entry) { return entry.id == tab; };
  std::vector<vi::TabRestEntry> scan;
  if (std::any_of(pinned.begin(), pinned.end(), hasId)) scan = pinned;
  scan.insert(scan.end(), tabs.begin(), tabs.end());

  const auto found = std::find_if(scan.begin(), scan.end(), hasId);
  if (found == scan.end()) return std::nullopt;
  if (!found->hasPage || found->rest == vi::TabRest::resting) return std::nullopt;
  if (active != tab) return vi::RestOutcome{active};

  const auto canTakeOver = [](const vi::TabRestEntry& entry) {
    return entry.shown && entry.rest != vi::TabRest::resting;
  };
  if (const auto later = std::find_if(found + 1, scan.end(), canTakeOver); later != scan.end()) {
    return vi::RestOutcome{later->id};
  }
  const auto before = std::make_reverse_iterator(found);
  if (const auto earlier = std::find_if(before, scan.rend(), canTakeOver); earlier != scan.rend()) {
    return vi::RestOutcome{earlier->id};
  }
  return std::nullopt;
}

std::vector<std::uint64_t> tabs_to_close_others(const std::vector<vi::ListEntry>& entries, std::uint64_t keep) {
  std::vector<std::uint64_t> closing;
  for (const vi::ListEntry& entry : entries) {
    if (const std::uint64_t* id = tabIdOf(entry); id && *id != keep) closing.push_back(*id);
  }
  return closing;
}

std::optional<std::uint64_t> adjacent_tab(const std::vector<std::uint64_t>& tabs,
                                          const std::optional<std::uint64_t>& active, vi::TabStep step) {
  return wrappedStep(tabs, active, step);
}

}  // namespace velmora_core::tabs
