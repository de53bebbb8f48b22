/*
 * Tests when the budget notice has content and how it words its offer, and when `OfferHold`
 * reports that an offer is being held. Both are plain objects driven by direct calls, with no
 * window or main loop: the notice gets a whole state in each `update`, while the hold gets a
 * series of small steps and reports through `onHold`. Tables of cases carry the rules, and each
 * case starts with a fresh object.
 */
#include <gtest/gtest.h>

#include "shell/base/Tracker.hpp"
#include "shell/memory/BudgetNoticeModel.hpp"
#include "shell/memory/OfferHold.hpp"

namespace velmora::memory {
namespace {

// The texts and the 0.95 stay the same for every state, so a different result can come only from
// `state`.
MemoryFigures figures(MeterState state) {
  MemoryFigures f;
  f.total = "≈ 1.9 GB";
  f.isEstimate = true;
  f.meter = {"1.9 GB", "2 GB", state, 0.95};
  return f;
}

// The list holds one tab, whose id is 4; its length is what picks the singular wording below.
const RestOfferFigures one{{4}, "310 MB"};

TEST(BudgetNoticeModelTest, ShowsOnlyWhenEveryConditionHolds) {
  // The first two rows meet every condition. Each later row breaks exactly one: the state is
  // under, the panel is open, there is no offer, the notice is not wanted, or there are no
  // figures.
  const struct {
    std::optional<MemoryFigures> figures;
    std::optional<RestOfferFigures> offer;
    bool showsNotice;
    PanelOpen panel;
    bool shows;
  } cases[] = {
      {figures(MeterState::near), one, true, PanelOpen::no, true},
      {figures(MeterState::over), one, true, PanelOpen::no, true},
      {figures(MeterState::under), one, true, PanelOpen::no, false},
      {figures(MeterState::near), one, true, PanelOpen::yes, false},
      {figures(MeterState::near), std::nullopt, true, PanelOpen::no, false},
      {figures(MeterState::near), one, false, PanelOpen::no, false},
      {std::nullopt, one, true, PanelOpen::no, false},
  };
  for (const auto& c : cases) {
    BudgetNoticeModel model;
    model.update(c.figures, c.offer, c.showsNotice, c.panel);
    EXPECT_EQ(model.content.peek().has_value(), c.shows);
  }
  BudgetNoticeModel model;
  model.update(figures(MeterState::over), one, true, PanelOpen::no);
  // The amount in use comes from `total`, with its ≈, and not from the meter's plain "1.9 GB"; the
  // budget is the meter's "2 GB".
  EXPECT_EQ(*model.content.peek(), (BudgetNoticeModel::Content{MeterState::over, "≈ 1.9 GB", "2 GB", one}));
  EXPECT_EQ(model.title(), "Over budget");
}

TEST(BudgetNoticeModelTest, WordsTheOffer) {
  BudgetNoticeModel model;
  // Before the first update there is no content, and both texts must be empty.
  EXPECT_EQ(model.title(), "");
  EXPECT_EQ(model.offerLine(), "");
  model.update(figures(MeterState::near), one, true, PanelOpen::no);
  EXPECT_EQ(model.title(), "Near budget");
  EXPECT_EQ(model.offerLine(), "The tab you used least can rest. It wakes when you open it.");
  model.update(figures(MeterState::near), RestOfferFigures{{1, 2, 3}, "1 GB"}, true, PanelOpen::no);
  EXPECT_EQ(model.offerLine(), "The 3 tabs you used least can rest. Each one wakes when you open it.");
  EXPECT_EQ(BudgetNoticeModel::restLine(1), "The tab you used least can rest.");
  EXPECT_EQ(BudgetNoticeModel::restLine(2), "The 2 tabs you used least can rest.");
}

TEST(BudgetNoticeModelTest, AnUnchangedSampleTellsNobody) {
  BudgetNoticeModel model;
  model.update(figures(MeterState::near), one, true, PanelOpen::no);
  int changes = 0;
  // The tracker runs its function once when made, which accounts for the 1 below, and from then on
  // watches `content`. Writing an equal value must not leave it pending.
  base::Tracker tracker([&] {
    model.content.get();
    ++changes;
  });
  model.update(figures(MeterState::near), one, true, PanelOpen::no);
  EXPECT_FALSE(tracker.isPending());
  EXPECT_EQ(changes, 1);
}

TEST(OfferHoldTest, HoldsWhilePointedAtOrFocusedAndNeverAway) {
  enum Step { hover, unhover, focus, blur, away, back, reset, leave };
  // `calls` lists only the changes that `onHold` reports. With focus, hover, unhover, the focus
  // already holds, so the pointer's coming and going adds nothing and the list stays at one true.
  // With away, hover, back, the hover is remembered but reported only on the return.
  const struct {
    std::vector<Step> steps;
    std::vector<bool> calls;
  } cases[] = {
      {{hover, unhover}, {true, false}},
      {{focus, hover, unhover}, {true}},
      {{focus, unhover, blur}, {true, false}},
      {{hover, away}, {true, false}},
      {{away, hover, back}, {true}},
      {{focus, focus, blur}, {true}},  // two buttons: one keeps focus
      {{blur, focus}, {true}},         // never below 0
      {{hover, focus, reset}, {true, false}},
      {{hover, focus, leave}, {true, false}},
      {{focus, leave, back, hover}, {true, false, true}},  // leaving drops the focus for good
  };
  for (const auto& c : cases) {
    OfferHold hold;
    std::vector<bool> calls;
    hold.onHold = [&](bool on) { calls.push_back(on); };
    for (Step step : c.steps) {
      switch (step) {
        case hover:
          hold.setHovered(true);
          break;
        case unhover:
          hold.setHovered(false);
          break;
        case focus:
          hold.focusChanged(true);
          break;
        case blur:
          hold.focusChanged(false);
          break;
        case away:
          hold.setAway(true);
          break;
        case back:
          hold.setAway(false);
          break;
        case reset:
          hold.reset();
          break;
        case leave:
          hold.leave();
          break;
      }
    }
    EXPECT_EQ(calls, c.calls);
  }
}

}  // namespace
}  // namespace velmora::memory
