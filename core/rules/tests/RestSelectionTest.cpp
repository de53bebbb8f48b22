#include <gtest/gtest.h>

#include "core/rules/memory/RestSelection.hpp"

namespace budget = velmora_core::memory::budget;
namespace vi = velmora_interface;
using vi::TabRest;

namespace {

vi::TabUse candidate(std::uint64_t id, std::uint64_t lastFront, std::optional<std::uint64_t> bytes) {
  return {id, true, TabRest::awake, false, false, lastFront, bytes};
}

std::vector<std::uint64_t> offered(const std::optional<vi::RestOffer>& offer) {
  return offer ? offer->tabs : std::vector<std::uint64_t>{};
}

}  // namespace

TEST(RestSelection, ChoosesTheFewestTabsLeastRecentlyInFront) {
  const std::vector<vi::TabUse> tabs{candidate(1, 30, 100), candidate(2, 10, 100), candidate(3, 20, 100),
                                     candidate(4, 10, 100)};
  struct Case {
    std::uint64_t total;
    std::uint64_t budget;
    std::vector<std::uint64_t> expected;
  };
  const Case cases[] = {
      {750, 1000, {}},             // exactly 75 %: nothing
      {751, 1000, {2}},            // equal lastFront: lower id first
      {900, 1000, {2, 4}},         // 900 → 800 → 700
      {2000, 1000, {2, 4, 3, 1}},  // even all does not reach it
      {350, 0, {2, 4, 3, 1}},      // a budget of 0 takes all that are needed…
      {200, 0, {2, 4}},            // …until freed reaches the total
  };
  for (const Case& c : cases) {
    EXPECT_EQ(offered(budget::select_tabs_to_rest(tabs, 0, c.total, c.budget)), c.expected) << c.total;
  }
  const auto offer = budget::select_tabs_to_rest(tabs, 0, 900, 1000);
  EXPECT_EQ(offer->freesBytes, 200u);
  EXPECT_EQ(offer->freesFigure, "0 MB");
}

TEST(RestSelection, OnlyBackgroundAwakeTabsWithAPageAreCandidates) {
  std::vector<vi::TabUse> tabs{candidate(1, 1, 100), candidate(2, 2, 100), candidate(3, 3, 100), candidate(4, 4, 100),
                               candidate(5, 5, 100)};
  tabs[0].active = true;
  tabs[1].inUse = true;
  tabs[2].rest = TabRest::waking;
  tabs[3].rest = TabRest::resting;
  tabs[4].hasPage = false;
  EXPECT_FALSE(budget::select_tabs_to_rest(tabs, 0, 1000, 100));
  EXPECT_FALSE(budget::background_tabs_offer(tabs, 0));
}

TEST(RestSelection, TabsWithoutFigureShareTheUnassignedBytes) {
  // The share counts every awake tab with a page and no figure, the active one included: 900 / 3.
  std::vector<vi::TabUse> tabs{candidate(1, 1, std::nullopt), candidate(2, 2, std::nullopt),
                               candidate(3, 3, std::nullopt), candidate(4, 4, 50)};
  tabs[2].active = true;
  const auto offer = budget::background_tabs_offer(tabs, 900);
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->tabs, (std::vector<std::uint64_t>{1, 2, 4}));
  EXPECT_EQ(offer->freesBytes, 650u);

  // No unassigned bytes: the tab is still chosen, and the offer frees 0 MB.
  const auto nothingFreed = budget::select_tabs_to_rest({candidate(1, 1, std::nullopt)}, 0, 1000, 100);
  ASSERT_TRUE(nothingFreed);
  EXPECT_EQ(nothingFreed->freesFigure, "0 MB");
}

TEST(RestSelection, SavingsSaturate) {
  const auto offer = budget::background_tabs_offer({candidate(1, 1, UINT64_MAX), candidate(2, 2, 5)}, 0);
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->freesBytes, UINT64_MAX);
  // Far below the budget the panel's offer still holds every candidate.
  EXPECT_EQ(offered(budget::background_tabs_offer({candidate(1, 1, 1)}, 0)), (std::vector<std::uint64_t>{1}));
}
