/*
 * Builds the memory panel from the tabs, the row order already on show and two byte totals. Tabs
 * in the kept order get their rows first, and the remaining tabs that show a page follow in
 * panelOrder, so changing figures don't move existing rows. The totals are then added up from the
 * tabs and the finished rows, and background_tabs_offer supplies the offer.
 */
#include "core/rules/memory/MemoryPanel.hpp"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "core/rules/memory/MemoryFigure.hpp"
#include "core/rules/memory/RestSelection.hpp"

namespace velmora_core::memory::panel {

namespace vi = velmora_interface;

namespace {

bool showsPage(const vi::TabUse& tab) { return tab.hasPage && tab.rest != vi::TabRest::resting; }

vi::PanelRow rowOf(const vi::TabUse& tab) {
  vi::PanelRow row{tab.id, tab.rest, std::nullopt, std::nullopt};
  if (showsPage(tab) && tab.bytes) {
    row.bytes = tab.bytes;
    row.figure = memory_figure(*tab.bytes);
  }
  return row;
}

// The active tab counts as the most recent of all, so among equal figures it sorts last.
std::uint64_t frontKey(const vi::TabUse& tab) { return tab.active ? maxBytes : tab.lastFront; }

// Largest figure first, tabs without one last; then the tab that was in front longest ago.
bool panelOrder(const vi::TabUse* a, const vi::TabUse* b) {
  if (a->bytes.has_value() != b->bytes.has_value()) return a->bytes.has_value();
  if (a->bytes && *a->bytes != *b->bytes) return *a->bytes > *b->bytes;
  if (frontKey(*a) != frontKey(*b)) return frontKey(*a) < frontKey(*b);
  return a->id < b->id;
}

}  // namespace

vi::MemoryPanel memory_panel(const std::vector<vi::TabUse>& tabs, const std::vector<std::uint64_t>& keptOrder,
                             std::uint64_t totalBytes, std::uint64_t unassignedBytes) {
  std::unordered_map<std::uint64_t, const vi::TabUse*> firstById;
  // try_emplace keeps the first tab of a repeated id. The map points into the caller's vector,
  // which isn't changed here.
  for (const vi::TabUse& tab : tabs) firstById.try_emplace(tab.id, &tab);

  vi::MemoryPanel panel;
  std::unordered_set<std::uint64_t> rowed;
  for (const std::uint64_t id : keptOrder) {
    if (rowed.contains(id)) continue;
    const auto found = firstById.find(id);
    if (found == firstById.end()) continue;
    const vi::TabUse& tab = *found->second;
    // A kept tab that has gone to rest holds its place, without a figure. Resting tabs outside the
    // kept order get no row, because the second pass takes only tabs that show a page.
    if (!tab.hasPage && tab.rest != vi::TabRest::resting) continue;
    panel.rows.push_back(rowOf(tab));
    rowed.insert(id);
  }

  std::vector<const vi::TabUse*> others;
  for (const vi::TabUse& tab : tabs) {
    if (showsPage(tab) && !rowed.contains(tab.id)) others.push_back(&tab);
  }
  std::stable_sort(others.begin(), others.end(), panelOrder);
  for (const vi::TabUse* tab : others) panel.rows.push_back(rowOf(*tab));

  bool anyFigure = false;
  std::uint64_t tabsBytes = 0;
  for (const vi::TabUse& tab : tabs) {
    if (!showsPage(tab) || !tab.bytes) continue;
    anyFigure = true;
    tabsBytes = saturatingAdd(tabsBytes, *tab.bytes);
  }
  if (anyFigure) {
    std::uint64_t awake = 0;
    for (const vi::PanelRow& row : panel.rows) awake = saturatingAdd(awake, row.bytes.value_or(0));
    // What the tabs don't account for is put down to the browser itself, and stops at 0 when the
    // tabs' figures add up to more than the total.
    const std::uint64_t itself = flooredSubtract(totalBytes, tabsBytes);
    panel.awakeBytes = awake;
    panel.awakeFigure = memory_figure(awake);
    panel.itselfBytes = itself;
    panel.itselfFigure = memory_figure(itself);
  }

  panel.offer = budget::background_tabs_offer(tabs, unassignedBytes);
  return panel;
}

}  // namespace velmora_core::memory::panel
