/*
 * Keeps the contents of one window's memory panel from opening to closing. Each update hands the
 * tab candidates, their bytes and the previous row order to the core, publishes the rows, figures
 * and offer that come back, and saves the returned order for the next update. Accepting an offer
 * puts its tabs in a remembered set, which holds back new offers until they have left the awake
 * background. Updates to a closed panel are ignored.
 */
#include "shell/memory/MemoryPanelModel.hpp"

#include <algorithm>

#include "shell/interface/CoreOperations.hpp"

namespace velmora::memory {

namespace {

// `std::tolower` needs a value in the range of `unsigned char`, hence the lambda's parameter type.
std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Tests only that each shown tab is still in `next`: shown {4, 7} matches next {4, 7, 9}, but not
// {4, 9}.
bool sameTabs(const std::vector<std::uint64_t>& shown, const std::vector<std::uint64_t>& next) {
  const std::set<std::uint64_t> fresh(next.begin(), next.end());
  return std::all_of(shown.begin(), shown.end(), [&](std::uint64_t id) { return fresh.contains(id); });
}

}  // namespace

std::string MemoryPanelModel::Row::spoken() const {
  std::string text = title;
  if (figure) text += ", " + *figure;
  switch (slot) {
    case Slot::thisTab:
      text += ", this tab";
      break;
    case Slot::otherWindow:
      text += ", other window";
      break;
    case Slot::resting:
      text += ", resting";
      break;
    case Slot::rest:
      break;
  }
  return text;
}

MemoryPanelModel::MemoryPanelModel(MemoryBudget& budget) : budget_(budget) {}

void MemoryPanelModel::open() {
  // A repeated call must not wipe the rows and their kept order.
  if (isOpen.peek()) return;
  isOpen.set(true);
  keptOrder_.clear();
  rows.set({});
  offer.set(std::nullopt);
  holdsOffer = false;
  restingOffer_.clear();
  budget_.refresh();
}

void MemoryPanelModel::close() {
  if (!isOpen.peek()) return;
  isOpen.set(false);
  keptOrder_.clear();
  rows.set({});
  awake.set(std::nullopt);
  itself.set(std::nullopt);
  offer.set(std::nullopt);
  holdsOffer = false;
}

void MemoryPanelModel::update(const std::optional<MemoryFigures>& figures, int resting,
                              const std::optional<std::vector<OfferCandidate>>& candidates,
                              std::optional<std::uint64_t> activeTab, const FindTab& findTab) {
  if (!isOpen.peek()) return;
  std::optional<Reading> next;
  if (figures) {
    next = Reading{figures->meter.state, figures->total, figures->meter.used, figures->isEstimate, figures->meter.fill};
  }
  reading.set(std::move(next));
  restingTabs.set(resting);
  // Without candidates the meter values above are still refreshed, while rows and offer stay as
  // they were.
  if (!candidates) return;

  // Without figures the core still gets the candidates, with no tab bytes and zero totals, so the
  // tabs can still be listed.
  const MemoryBytes bytes = figures ? figures->bytes : MemoryBytes{};
  const auto panel = core::memoryPanel(tabUses(*candidates, bytes.tabs), keptOrder_, bytes.total, bytes.unassigned);
  keptOrder_.clear();
  // The order is saved from the core's full answer, including tabs that the loop below may fail to
  // find.
  for (const auto& row : panel.rows) keptOrder_.push_back(row.tab);

  std::set<std::uint64_t> active;
  for (const auto& candidate : *candidates) {
    if (candidate.isActive) active.insert(candidate.id);
  }
  std::vector<Row> listed;
  for (const auto& value : panel.rows) {
    const browser::TabRef tab = findTab(value.tab);
    if (!tab) continue;
    Row row;
    row.id = value.tab;
    row.title = tab->title();
    row.tile = tab->isInternal() ? browser::TabTile::mark() : browser::TabTile::letter(browser::tileLetter(row.title));
    row.figure = value.figure;
    // Resting is tested first, so a resting tab is marked so even if it is active somewhere. A tab
    // active only elsewhere falls through to `otherWindow`.
    if (value.rest == velmora_interface::TabRest::resting) {
      row.slot = Slot::resting;
    } else if (activeTab == value.tab) {
      row.slot = Slot::thisTab;
    } else if (active.contains(value.tab)) {
      row.slot = Slot::otherWindow;
    }
    listed.push_back(std::move(row));
  }
  rows.set(std::move(listed));
  awake.set(panel.awakeFigure);
  itself.set(panel.itselfFigure);

  // An accepted offer's tabs stay remembered until each has left the awake background.
  std::erase_if(restingOffer_, [&](std::uint64_t id) {
    // If tabs 4 and 7 were accepted and only 4 now rests, 7 stays in the set and no new offer
    // appears yet. A tab that closed matches no candidate and is dropped too.
    return std::none_of(candidates->begin(), candidates->end(), [&](const OfferCandidate& c) {
      return c.id == id && c.hasPage && c.rest == velmora_interface::TabRest::awake && !c.isActive;
    });
  });
  std::optional<RestOfferFigures> fresh;
  if (restingOffer_.empty() && panel.offer) fresh = RestOfferFigures{panel.offer->tabs, panel.offer->freesFigure};

  const auto& shown = offer.peek();
  // A held offer stays exactly as shown while its tabs can all still be offered. Once one drops
  // out, or there is no fresh offer, it is replaced even under the pointer.
  if (shown && holdsOffer && sameTabs(shown->tabs, fresh ? fresh->tabs : std::vector<std::uint64_t>{})) return;
  offer.set(std::move(fresh));
}

void MemoryPanelModel::rest(std::uint64_t tab) {
  const auto& listed = rows.peek();
  const auto found = std::find_if(listed.begin(), listed.end(), [&](const Row& row) { return row.id == tab; });
  // The slot is checked again because the row may have changed or gone since the button was drawn.
  if (found != listed.end() && found->slot == Slot::rest) onRest(tab);
}

void MemoryPanelModel::restOffer() {
  auto taken = offer.peek();
  if (!taken) return;
  offer.set(std::nullopt);
  // The set is filled before the callback runs, so an update made from within it already finds the
  // offer taken.
  restingOffer_ = std::set<std::uint64_t>(taken->tabs.begin(), taken->tabs.end());
  onRestOffer(*taken);
}

std::optional<std::string> MemoryPanelModel::stateText() const {
  const auto& shown = reading.get();
  if (!shown) return std::nullopt;
  return stateWords(shown->state);
}

std::string MemoryPanelModel::restingText() const {
  const int count = restingTabs.get();
  if (count < 1) return "No tabs resting.";
  if (count == 1) return "1 tab resting. It wakes when you open it.";
  return std::to_string(count) + " tabs resting. Each one wakes when you open it.";
}

std::string MemoryPanelModel::spokenFigure() const {
  const auto& shown = reading.get();
  if (!shown) return "No figure";
  return "Velmora is using " + std::string(shown->isEstimate ? "about " : "") + shown->plainUsed + " of " +
         budget_.figure.get() + ", " + lowered(stateWords(shown->state));
}

std::optional<std::string> MemoryPanelModel::freesText() const {
  const auto& shown = reading.get();
  const auto& offered = offer.get();
  if (!shown || !offered) return std::nullopt;
  return "frees ≈ " + offered->frees;
}

std::optional<std::string> MemoryPanelModel::offerSpoken() const {
  const auto& offered = offer.get();
  if (!offered) return std::nullopt;
  // Without a reading the amount freed is left out, just as `freesText` gives nothing then.
  if (!reading.get()) return offered->restTitle();
  return offered->restTitle() + ", frees about " + offered->frees;
}

}  // namespace velmora::memory
