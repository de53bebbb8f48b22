#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "shell/base/Observable.hpp"
#include "shell/browser/Tab.hpp"
#include "shell/browser/TabTile.hpp"
#include "shell/memory/MemoryBudget.hpp"
#include "shell/memory/MemoryFigures.hpp"
#include "shell/memory/RestOffers.hpp"

namespace velmora::memory {

// Everything one window's memory panel shows: the reading against the budget, the resting count,
// one row per listed tab (kept in place while the panel stays open), the awake and "itself"
// figures, and an offer to rest background tabs that holds still while pointed at and stays away
// while an accepted offer's tabs go to rest. The core orders, measures and offers. Main thread only.
class MemoryPanelModel {
 public:
  enum class Slot { rest, thisTab, otherWindow, resting };

  struct Row {
    std::uint64_t id = 0;
    std::string title;
    browser::TabTile tile = browser::TabTile::letter({});
    std::optional<std::string> figure;
    Slot slot = Slot::rest;
    bool operator==(const Row&) const = default;

    // The title, the figure and what the slot says, joined with ", ".
    std::string spoken() const;
  };

  struct Reading {
    MeterState state = MeterState::under;
    std::string used;
    std::string plainUsed;
    bool isEstimate = false;
    double fill = 0;
    bool operator==(const Reading&) const = default;
  };

  // The tab with an id in the first window that holds it, or none.
  using FindTab = std::function<browser::TabRef(browser::TabId)>;

  explicit MemoryPanelModel(MemoryBudget& budget);

  base::Observable<bool> isOpen{false};
  base::Observable<std::optional<Reading>> reading;
  base::Observable<int> restingTabs{0};
  base::Observable<std::vector<Row>> rows;
  base::Observable<std::optional<std::string>> awake;
  base::Observable<std::optional<std::string>> itself;
  base::Observable<std::optional<RestOfferFigures>> offer;

  std::function<void(std::uint64_t tab)> onRest = [](std::uint64_t) {};
  std::function<void(const RestOfferFigures&)> onRestOffer = [](const RestOfferFigures&) {};
  // Written by the view while its offer row is hovered or focused.
  bool holdsOffer = false;

  void open();
  void close();
  // Refreshes an open panel from a display the window applies.
  void update(const std::optional<MemoryFigures>& figures, int resting,
              const std::optional<std::vector<OfferCandidate>>& candidates, std::optional<std::uint64_t> activeTab,
              const FindTab& findTab);
  // A row's Rest button: only for a row whose slot is `rest`.
  void rest(std::uint64_t tab);
  // The offer row's button.
  void restOffer();

  std::optional<std::string> stateText() const;
  std::string restingText() const;
  std::string spokenFigure() const;
  std::optional<std::string> freesText() const;
  std::optional<std::string> offerSpoken() const;

  MemoryBudget& budget() const { return budget_; }
  const std::vector<std::uint64_t>& keptOrder() const { return keptOrder_; }
  const std::set<std::uint64_t>& restingOffer() const { return restingOffer_; }

 private:
  MemoryBudget& budget_;
  std::vector<std::uint64_t> keptOrder_;
  std::set<std::uint64_t> restingOffer_;
};

}  // namespace velmora::memory
