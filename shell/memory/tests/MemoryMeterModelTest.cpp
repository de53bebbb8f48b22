/*
 * Drives a MemoryMeterModel through readings, offers and the panel's open state, and checks the
 * spoken label and the row's offer. The model combines these inputs: each call changes one of
 * them, and the outcome depends on those set before. The tests therefore run as sequences whose
 * order matters.
 */
#include <gtest/gtest.h>

#include "shell/memory/MemoryMeterModel.hpp"

namespace velmora::memory {
namespace {

// An estimate carries its mark in the total only, so the label's "about" has to come from the mark
// or the flag, not from the meter's text.
MemoryFigures figures(MeterState state, bool estimate) {
  MemoryFigures f;
  f.total = estimate ? "≈ 1.2 GB" : "1.2 GB";
  f.isEstimate = estimate;
  f.meter = {"1.2 GB", "2 GB", state, 0.6};
  return f;
}

const RestOffers::Display offered{RestOfferFigures{{3}, "300 MB"}, false, std::nullopt};

TEST(MemoryMeterModelTest, SpeaksTheReading) {
  MemoryMeterModel model;
  EXPECT_EQ(model.spokenLabel(), "Memory: no figure. Show memory details");
  model.update(figures(MeterState::near, true), 3);
  EXPECT_EQ(model.spokenLabel(),
            "Memory: Velmora is using about 1.2 GB of 2 GB, near budget. 3 tabs resting. Show memory details");
  model.update(figures(MeterState::under, false), 1);
  model.setPanelOpen(true);
  EXPECT_EQ(model.spokenLabel(),
            "Memory: Velmora is using 1.2 GB of 2 GB, under budget. 1 tab resting. Hide memory details");
}

TEST(MemoryMeterModelTest, TheRowShowsTheOfferOnlyAboveBudgetWithoutNoticeOrPanel) {
  MemoryMeterModel model;
  // The offer arrives before any reading and must be kept: the later update to over budget brings
  // it out without another showOffer.
  model.showOffer(offered);
  EXPECT_FALSE(model.rowOffer.peek().has_value());  // no reading yet
  model.update(figures(MeterState::under, false), 0);
  EXPECT_FALSE(model.rowOffer.peek().has_value());
  model.update(figures(MeterState::over, false), 0);
  EXPECT_EQ(model.rowOffer.peek(), offered.offer);
  model.setPanelOpen(true);
  EXPECT_FALSE(model.rowOffer.peek().has_value());
  model.setPanelOpen(false);
  model.showOffer({offered.offer, true, std::nullopt});
  EXPECT_FALSE(model.rowOffer.peek().has_value());
  model.showOffer(offered);
  // Losing the reading hides the offer again, although it was shown just before.
  model.update(std::nullopt, 0);
  EXPECT_FALSE(model.reading.peek().has_value());
  EXPECT_FALSE(model.rowOffer.peek().has_value());
}

}  // namespace
}  // namespace velmora::memory
