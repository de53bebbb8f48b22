/*
 * Runs a MemoryPanelModel against a settings file in a temporary folder and a map of made-up tabs.
 * Each update hands the model figures, the number of resting tabs, the candidates, the front tab's
 * id and a way to find tabs by id. The tests then check the rows, the offer and the texts it
 * derives. The model must be opened first, since updates to a closed panel change nothing, and
 * state carries over from one update to the next until it is closed.
 */
#include <gtest/gtest.h>

#include <map>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/browser/Url.hpp"
#include "shell/memory/MemoryPanelModel.hpp"
#include "shell/memory/tests/Mebibytes.hpp"
#include "shell/settings/Settings.hpp"

namespace velmora::memory {
namespace {

using testing::mib;
using Slot = MemoryPanelModel::Slot;
using velmora_interface::TabRest;

// Members are built in the order they are declared, and later ones use earlier ones: the settings
// need the folder, the budget the settings, and the model the budget. Keep that order when adding
// fields.
class MemoryPanelModelTest : public ::testing::Test {
 protected:
  MemoryPanelModelTest() {
    for (std::uint64_t id : {1, 2, 3, 4}) addTab(id, "Tab " + std::to_string(id));
    model.onRest = [this](std::uint64_t tab) { rested.push_back(tab); };
    model.onRestOffer = [this](const RestOfferFigures& offer) {
      // The model has to clear its offer before it calls out, so that a handler looking at the
      // model never finds the accepted offer still standing.
      EXPECT_FALSE(model.offer.peek().has_value());  // already withdrawn
      restedOffers.push_back(offer);
    };
  }

  void addTab(std::uint64_t id, const std::string& title) {
    auto tab = std::make_shared<browser::Tab>(counters, "K" + std::to_string(id));
    browser::PageState page;
    page.url = browser::Url::parse("https://site" + std::to_string(id) + ".example/");
    page.title = title;
    tab->page.set(page);
    tabs[id] = tab;
  }

  // Answers null for an id missing from the map, so a test closes a tab in every window by erasing
  // it from tabs.
  MemoryPanelModel::FindTab finder() {
    return [this](browser::TabId id) -> browser::TabRef {
      const auto found = tabs.find(id);
      return found == tabs.end() ? nullptr : found->second;
    };
  }

  static OfferCandidate candidate(std::uint64_t id, std::uint64_t lastFront, bool active = false,
                                  TabRest rest = TabRest::awake) {
    return {id, true, rest, active, false, lastFront};
  }

  // Only the bytes follow the arguments. The texts and the near state are fixed, so they stay the
  // same even when a test passes a total above the budget.
  static MemoryFigures figures(std::map<std::uint64_t, std::uint64_t> tabBytes, std::uint64_t total,
                               std::uint64_t budget = 1024 * mib) {
    MemoryFigures f;
    f.total = "≈ 900 MB";
    f.isEstimate = true;
    f.meter = {"900 MB", "1 GB", MeterState::near, 0.88};
    f.bytes = {total, budget, 0, std::move(tabBytes)};
    return f;
  }

  std::vector<std::uint64_t> rowIds() const {
    std::vector<std::uint64_t> listed;
    for (const auto& row : model.rows.peek()) listed.push_back(row.id);
    return listed;
  }

  base::testing::TemporaryFolder folder;
  settings::Settings settings{folder / "settings.ini"};
  MemoryBudget budget{settings, 16384 * mib};
  MemoryPanelModel model{budget};
  browser::TabCounters counters;
  std::map<std::uint64_t, browser::TabRef> tabs;
  std::vector<std::uint64_t> rested;
  std::vector<RestOfferFigures> restedOffers;
};

TEST_F(MemoryPanelModelTest, NothingChangesWhileClosed) {
  model.update(figures({{1, 100 * mib}}, 900 * mib), 2, std::vector{candidate(1, 1)}, 1, finder());
  EXPECT_FALSE(model.reading.peek());
  EXPECT_EQ(model.restingTabs.peek(), 0);
  EXPECT_TRUE(model.rows.peek().empty());
}

TEST_F(MemoryPanelModelTest, RowsKeepTheirOrderWhileOpenAndSayTheirSlots) {
  model.open();
  const std::vector<OfferCandidate> all{candidate(1, 40, true), candidate(2, 10), candidate(3, 30, true),
                                        candidate(4, 20)};
  model.update(figures({{1, 300 * mib}, {2, 200 * mib}, {3, 100 * mib}, {4, 50 * mib}}, 900 * mib), 0, all, 1,
               finder());
  // The order itself is not prescribed here; it is recorded so that later updates can be held
  // against it.
  const auto first = rowIds();
  ASSERT_EQ(first.size(), 4u);
  std::map<std::uint64_t, Slot> slots;
  for (const auto& row : model.rows.peek()) slots[row.id] = row.slot;
  // Tabs 1 and 3 are both active. The id 1 passed to update makes the first one this tab, which
  // leaves the other to another window.
  EXPECT_EQ(slots[1], Slot::thisTab);
  EXPECT_EQ(slots[3], Slot::otherWindow);
  EXPECT_EQ(slots[2], Slot::rest);
  EXPECT_TRUE(model.itself.peek());
  EXPECT_TRUE(model.awake.peek());
  // Other figures, and a tab that rested: the rows stay in place, the rested one says so.
  std::vector<OfferCandidate> later = all;
  later[1].rest = TabRest::resting;
  // Tab 2 now has no bytes and tab 4 has grown from 50 to 400 MiB, yet neither may move: rows that
  // jump would slip away under the pointer.
  model.update(figures({{1, 10 * mib}, {3, 500 * mib}, {4, 400 * mib}}, 950 * mib), 1, later, 1, finder());
  EXPECT_EQ(rowIds(), first);
  for (const auto& row : model.rows.peek()) {
    if (row.id == 2) {
      EXPECT_EQ(row.slot, Slot::resting);
    }
  }
  // A tab gone from every window drops out.
  tabs.erase(4);
  // Tab 4 is still among the candidates, so it is the finder's null that removes its row.
  model.update(figures({{1, 10 * mib}}, 950 * mib), 1, later, 1, finder());
  EXPECT_EQ(rowIds().size(), 3u);
  // Opening again lists afresh without the resting tab.
  model.close();
  EXPECT_TRUE(model.rows.peek().empty());
  // The remembered order has to go with the rows, or the next opening would inherit it.
  EXPECT_TRUE(model.keptOrder().empty());
  tabs.erase(2);
  model.open();
  model.update(figures({{1, 10 * mib}, {3, 500 * mib}}, 950 * mib), 1, later, 1, finder());
  for (const auto& row : model.rows.peek()) EXPECT_NE(row.id, 2u);
}

TEST_F(MemoryPanelModelTest, WithoutCandidatesOnlyTheReadingMoves) {
  model.open();
  model.update(figures({{2, 200 * mib}}, 900 * mib), 0, std::vector{candidate(2, 1)}, std::nullopt, finder());
  const auto rows = model.rows.peek();
  // Missing candidates mean that nothing new is known about the tabs, not that there are none, so
  // the rows stay while the reading and the resting count move on.
  model.update(std::nullopt, 3, std::nullopt, std::nullopt, finder());
  EXPECT_FALSE(model.reading.peek());
  EXPECT_EQ(model.restingTabs.peek(), 3);
  EXPECT_EQ(model.rows.peek(), rows);
  EXPECT_EQ(model.spokenFigure(), "No figure");
}

TEST_F(MemoryPanelModelTest, RestActsOnlyOnRowsThatMayRest) {
  model.open();
  model.update(figures({{1, 300 * mib}, {2, 200 * mib}}, 900 * mib), 0,
               std::vector{candidate(1, 40, true), candidate(2, 10)}, 1, finder());
  // Tab 1 is the active front tab and 99 has no row, so both calls are ignored; only the awake
  // background tab 2 reaches onRest.
  model.rest(1);
  model.rest(99);
  model.rest(2);
  EXPECT_EQ(rested, std::vector<std::uint64_t>{2});
}

TEST_F(MemoryPanelModelTest, OfferHoldsWhilePointedAtAndStaysAwayWhileAcceptedTabsRest) {
  model.open();
  std::vector<OfferCandidate> all{candidate(1, 40, true), candidate(2, 10), candidate(3, 20), candidate(4, 30)};
  // Far over the budget: the core offers background tabs.
  const auto heavy = figures({{1, 100 * mib}, {2, 400 * mib}, {3, 400 * mib}, {4, 400 * mib}}, 1400 * mib);
  model.update(heavy, 0, all, 1, finder());
  ASSERT_TRUE(model.offer.peek());
  // A copy, because the updates below may replace or withdraw the model's own offer.
  const auto shown = *model.offer.peek();
  EXPECT_EQ(model.freesText(), "frees ≈ " + shown.frees);
  EXPECT_EQ(model.offerSpoken(), shown.restTitle() + ", frees about " + shown.frees);
  // Held: a lighter sample that offers fewer tabs does not replace it.
  model.holdsOffer = true;
  // At 1000 MiB the total is 24 MiB below the budget, so only the hold keeps the earlier offer in
  // place.
  model.update(figures({{1, 100 * mib}, {2, 400 * mib}, {3, 50 * mib}, {4, 50 * mib}}, 1000 * mib), 0, all, 1,
               finder());
  EXPECT_EQ(model.offer.peek(), shown);
  model.holdsOffer = false;
  model.update(heavy, 0, all, 1, finder());
  EXPECT_EQ(model.offer.peek(), shown);
  // Accepted: no offer while one of its tabs is still an awake background tab.
  model.restOffer();
  ASSERT_EQ(restedOffers.size(), 1u);
  // The candidates still list the accepted tabs as awake, as they would while resting is under
  // way; offering them again would ask twice for the same thing.
  model.update(heavy, 0, all, 1, finder());
  EXPECT_FALSE(model.offer.peek());
  for (auto& c : all) {
    if (std::find(shown.tabs.begin(), shown.tabs.end(), c.id) != shown.tabs.end()) c.rest = TabRest::resting;
  }
  model.update(heavy, 0, all, 1, finder());
  EXPECT_TRUE(model.restingOffer().empty());
  model.restOffer();
  model.restOffer();  // nothing more to rest
  // The update may have offered the tabs that remain, so the first call can add one entry. The
  // second finds the offer already withdrawn and adds none, which gives two at most.
  EXPECT_LE(restedOffers.size(), 2u);
}

TEST_F(MemoryPanelModelTest, Texts) {
  // A negative count reads like zero, and one tab has its own wording.
  const struct {
    int resting;
    const char* text;
  } cases[] = {{-1, "No tabs resting."},
               {0, "No tabs resting."},
               {1, "1 tab resting. It wakes when you open it."},
               {2, "2 tabs resting. Each one wakes when you open it."}};
  model.open();
  for (const auto& c : cases) {
    model.update(std::nullopt, c.resting, std::nullopt, std::nullopt, finder());
    EXPECT_EQ(model.restingText(), c.text);
  }
  model.update(figures({}, 900 * mib), 0, std::nullopt, std::nullopt, finder());
  EXPECT_EQ(model.stateText(), "Near budget");
  // The budget's text comes from the MemoryBudget, not from the "1 GB" in the meter; "about"
  // stands in for the estimate's mark.
  EXPECT_EQ(model.spokenFigure(), "Velmora is using about 900 MB of " + budget.figure.peek() + ", near budget");
  MemoryPanelModel::Row row{7, "News", browser::TabTile::letter("N"), "120 MB", Slot::otherWindow};
  EXPECT_EQ(row.spoken(), "News, 120 MB, other window");
  // With no figure and the plain rest slot, both parts drop out along with their commas.
  row.figure.reset();
  row.slot = Slot::rest;
  EXPECT_EQ(row.spoken(), "News");
}

}  // namespace
}  // namespace velmora::memory
