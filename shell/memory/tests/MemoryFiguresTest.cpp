/*
 * Feeds hand-built reads to MemoryFigures::make and checks the sums, marks and texts that come
 * out. A read with a coalition gives measured figures, one without gives an estimate. showsAlike
 * is then tried on pairs that differ in one field, to separate what a user would see change from
 * what moved in the bytes alone.
 */
#include <gtest/gtest.h>

#include "shell/memory/MemoryFigures.hpp"
#include "shell/memory/tests/Mebibytes.hpp"

namespace velmora::memory {
namespace {

using testing::mib;
// The first test gets a budget of 1024 MiB from this, a quarter of the 4096 MiB.
const BudgetSetting setting{0, 4096 * mib};

TEST(MemoryFiguresTest, SharesAWebProcessBetweenItsTabsAndLeavesTheRestUnassigned) {
  MemoryRead read;
  read.appPID = 1;
  read.coalition = std::vector<std::int32_t>{1, 2, 3};
  read.processes = {{1, 100 * mib}, {2, 301 * mib}, {3, 50 * mib}};
  read.tabs = {{10, 2}, {11, 2}};
  auto figures = MemoryFigures::make(read, setting);
  ASSERT_TRUE(figures.has_value());
  EXPECT_FALSE(figures->isEstimate);
  EXPECT_EQ(figures->bytes.total, 451 * mib);
  EXPECT_EQ(figures->bytes.budget, 1024 * mib);
  // Only the sum is fixed: the split between the two tabs is left open, but no byte of process 2
  // may be lost.
  EXPECT_EQ(figures->bytes.tabs.at(10) + figures->bytes.tabs.at(11), 301 * mib);
  // Process 3 has no tab, so its 50 MiB land here; the 100 MiB of process 1, the app itself, do
  // not.
  EXPECT_EQ(figures->bytes.unassigned, 50 * mib);
  EXPECT_EQ(figures->tabs.size(), 2u);
  EXPECT_EQ(figures->meter.state, MeterState::under);
  EXPECT_FALSE(figures->total.starts_with("≈"));
}

TEST(MemoryFiguresTest, AnEstimateIsMarkedAndAnUnmeasuredProcessGivesNoFigures) {
  MemoryRead estimate;
  estimate.appPID = 1;
  estimate.processes = {{1, 100 * mib}, {2, 200 * mib}};
  estimate.tabs = {{10, 2}};
  auto figures = MemoryFigures::make(estimate, setting);
  ASSERT_TRUE(figures.has_value());
  EXPECT_TRUE(figures->isEstimate);
  EXPECT_TRUE(figures->total.starts_with("≈ "));
  // The mark goes into the total alone; the meter's text stays plain even for an estimate.
  EXPECT_FALSE(figures->meter.used.starts_with("≈"));

  MemoryRead unmeasured = estimate;
  unmeasured.coalition = std::vector<std::int32_t>{1, 2};
  // Process 2 is still listed but has no footprint, so a sum would come out too low; make returns
  // nothing instead.
  unmeasured.processes[1].footprint.reset();
  EXPECT_FALSE(MemoryFigures::make(unmeasured, setting).has_value());
}

TEST(MemoryFiguresTest, ShowsAlikeOnlyWhatEveryTextAndTheFillShowAlike) {
  MemoryFigures shown;
  shown.total = "451 MB";
  shown.tabs = {{10, "301 MB"}};
  shown.meter = {"451 MB", "1.07 GB", MeterState::under, 0.42};
  shown.bytes.total = 451 * mib;
  struct Case {
    const char* what;
    void (*change)(MemoryFigures&);
    bool alike;
  };
  const Case cases[] = {
      {"only the bytes moved", [](MemoryFigures& f) { f.bytes.total += 4096; }, true},
      {"the fill moved by less than its resolution", [](MemoryFigures& f) { f.meter.fill += 0.0004; }, true},
      {"the fill moved by its resolution", [](MemoryFigures& f) { f.meter.fill += meterFillResolution; }, false},
      {"the total's text", [](MemoryFigures& f) { f.total = "452 MB"; }, false},
      {"an estimate", [](MemoryFigures& f) { f.isEstimate = true; }, false},
      {"a tab's text", [](MemoryFigures& f) { f.tabs[10] = "302 MB"; }, false},
      {"a tab more", [](MemoryFigures& f) { f.tabs[11] = "1 MB"; }, false},
      {"the meter's figure", [](MemoryFigures& f) { f.meter.used = "452 MB"; }, false},
      {"the budget", [](MemoryFigures& f) { f.meter.budget = "2.15 GB"; }, false},
      {"the state", [](MemoryFigures& f) { f.meter.state = MeterState::near; }, false},
  };
  for (const Case& c : cases) {
    // Each case starts from a new copy, so the changes don't add up.
    MemoryFigures fresh = shown;
    c.change(fresh);
    EXPECT_EQ(showsAlike(shown, fresh), c.alike) << c.what;
  }
}

}  // namespace
}  // namespace velmora::memory
