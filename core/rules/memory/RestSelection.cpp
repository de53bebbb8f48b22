/*
 * Chooses background tabs to rest and estimates the memory this frees. Both public functions walk
 * restCandidates in the same order, longest out of front first, and count a tab without a figure
 * at the value from unassignedShare. select_tabs_to_rest stops once the remaining use is at or
 * below the rest line, while background_tabs_offer takes every candidate.
 */
#include "core/rules/memory/RestSelection.hpp"

#include <algorithm>

#include "core/rules/memory/BudgetRules.hpp"
#include "core/rules/memory/MemoryFigure.hpp"

namespace velmora_core::memory::budget {

namespace vi = velmora_interface;

namespace {

// Awake tabs with a page and no figure share the memory that no tab accounts for.
std::uint64_t unassignedShare(const std::vector<vi::TabUse>& tabs, std::uint64_t unassignedBytes) {
  // Active and in-use tabs are counted too, although they can't be chosen, so background tabs
  // aren't credited with their part: 300 MiB over three such tabs is 100 MiB each.
  const auto unknown = std::count_if(tabs.begin(), tabs.end(), [](const vi::TabUse& tab) {
    return tab.hasPage && tab.rest == vi::TabRest::awake && !tab.bytes;
  });
  return unknown == 0 ? 0 : unassignedBytes / static_cast<std::uint64_t>(unknown);
}

// Background awake tabs with a page, the one that left the front longest ago first.
std::vector<const vi::TabUse*> restCandidates(const std::vector<vi::TabUse>& tabs) {
  std::vector<const vi::TabUse*> candidates;
  for (const vi::TabUse& tab : tabs) {
    if (tab.hasPage && !tab.active && !tab.inUse && tab.rest == vi::TabRest::awake) candidates.push_back(&tab);
  }
  std::stable_sort(candidates.begin(), candidates.end(), [](const vi::TabUse* a, const vi::TabUse* b) {
    if (a->lastFront != b->lastFront) return a->lastFront < b->lastFront;
    return a->id < b->id;
  });
  return candidates;
}

// No chosen tab means no offer at all, rather than an offer that frees nothing.
std::optional<vi::RestOffer> makeOffer(std::vector<std::uint64_t> chosen, std::uint64_t freed) {
  if (chosen.empty()) return std::nullopt;
  return vi::RestOffer{std::move(chosen), freed, memory_figure(freed)};
}

}  // namespace

std::optional<vi::RestOffer> select_tabs_to_rest(const std::vector<vi::TabUse>& tabs, std::uint64_t unassignedBytes,
                                                 std::uint64_t totalBytes, std::uint64_t budgetBytes) {
  const std::uint64_t share = unassignedShare(tabs, unassignedBytes);
  std::vector<std::uint64_t> chosen;
  std::uint64_t freed = 0;
  for (const vi::TabUse* tab : restCandidates(tabs)) {
    // Checked before each tab is added. With a budget of 1000 MiB, use of 900 MiB and candidates
    // of 100 MiB each, 900 and 800 are above 750, so two tabs are chosen and the loop stops at
    // 700. If the candidates run out first, the offer still holds them all.
    if (!aboveRestLine(flooredSubtract(totalBytes, freed), budgetBytes)) break;
    chosen.push_back(tab->id);
    freed = saturatingAdd(freed, tab->bytes.value_or(share));
  }
  return makeOffer(std::move(chosen), freed);
}

std::optional<vi::RestOffer> background_tabs_offer(const std::vector<vi::TabUse>& tabs, std::uint64_t unassignedBytes) {
  const std::uint64_t share = unassignedShare(tabs, unassignedBytes);
  std::vector<std::uint64_t> chosen;
  std::uint64_t freed = 0;
  for (const vi::TabUse* tab : restCandidates(tabs)) {
    chosen.push_back(tab->id);
    freed = saturatingAdd(freed, tab->bytes.value_or(share));
  }
  return makeOffer(std::move(chosen), freed);
}

}  // namespace velmora_core::memory::budget
