#include <gtest/gtest.h>

#include "core/rules/memory/MemoryReading.hpp"

namespace vi = velmora_interface;
using velmora_core::memory::reading::memory_reading;

namespace {

using Pids = std::vector<std::int32_t>;

vi::MemorySample exact(std::vector<vi::ProcessFootprint> processes, Pids coalition, std::vector<vi::TabProcess> tabs,
                       std::int32_t appPid = 1) {
  return {std::move(processes), appPid, std::move(coalition), {}, std::move(tabs)};
}

}  // namespace

TEST(MemoryReading, CoalitionWithoutFootprintsReadsZero) {
  const auto reading = memory_reading(exact({}, {1, 2}, {{7, 2}}));
  ASSERT_TRUE(reading);
  EXPECT_EQ(*reading, (vi::MemoryReading{0, "0 MB", false, {}, 0}));
}

TEST(MemoryReading, SplitsAProcessAmongItsTabsWithTheRemainderOnTheLowestId) {
  const auto reading =
      memory_reading(exact({{2, 10}, {1, 100}, {3, 5}}, {1, 2, 3}, {{30, 2}, {10, 2}, {20, 2}, {40, 3}, {10, 3}}));
  ASSERT_TRUE(reading);
  // The second entry for tab 10 is ignored; tab 40 alone takes process 3.
  EXPECT_EQ(reading->tabs,
            (std::vector<vi::TabFigure>{{10, 4, "0 MB"}, {20, 3, "0 MB"}, {30, 3, "0 MB"}, {40, 5, "0 MB"}}));
  EXPECT_EQ(reading->totalBytes, 115u);
  EXPECT_EQ(reading->unassignedBytes, 0u);
  EXPECT_FALSE(reading->estimate);
}

TEST(MemoryReading, WhenTheSampleCannotBeUsed) {
  struct Case {
    const char* name;
    vi::MemorySample sample;
    bool gives;
  };
  const Case cases[] = {
      {"estimate without web processes", {{{1, 5}}, 1, std::nullopt, {0, -3}, {{5, 0}, {6, -1}}}, false},
      {"own process first without footprint", exact({{2, std::nullopt}, {2, 10}}, {2}, {}), false},
      {"own process first with footprint", exact({{2, 10}, {2, std::nullopt}}, {2}, {}), true},
      {"stranger without footprint", exact({{9, std::nullopt}, {2, 10}}, {2}, {}), true},
      {"empty coalition", exact({{1, 10}}, {}, {}), true},
  };
  for (const Case& c : cases) EXPECT_EQ(memory_reading(c.sample).has_value(), c.gives) << c.name;
}

TEST(MemoryReading, EstimateCountsTheAppAndWebProcesses) {
  constexpr std::uint64_t GiB = std::uint64_t{1} << 30;
  const vi::MemorySample sample{{{1, GiB}, {2, GiB / 4}, {3, GiB / 4}, {4, 999}}, 1, std::nullopt, {3}, {{8, 2}}};
  const auto reading = memory_reading(sample);
  ASSERT_TRUE(reading);
  EXPECT_TRUE(reading->estimate);
  EXPECT_EQ(reading->totalFigure, "≈ 1.50 GB");
  EXPECT_EQ(reading->unassignedBytes, GiB / 4);

  vi::MemorySample same = sample;
  same.coalition = std::vector<std::int32_t>{1, 2, 3};
  EXPECT_EQ(memory_reading(same)->totalFigure, "1.50 GB");
}

TEST(MemoryReading, UnassignedStopsAtZeroAndSkipsAnUncountedApp) {
  // The app is not in the coalition, so nothing is taken off for it.
  const auto notCounted = memory_reading(exact({{1, 50}, {2, 30}, {3, 20}}, {2, 3}, {{5, 2}}));
  ASSERT_TRUE(notCounted);
  EXPECT_EQ(notCounted->totalBytes, 50u);
  EXPECT_EQ(notCounted->unassignedBytes, 20u);

  // Footprints that pass the 64-bit range saturate; subtractions never wrap.
  const auto saturated = memory_reading(exact({{1, UINT64_MAX}, {2, UINT64_MAX}}, {1, 2}, {{5, 2}}));
  ASSERT_TRUE(saturated);
  EXPECT_EQ(saturated->totalBytes, UINT64_MAX);
  EXPECT_EQ(saturated->unassignedBytes, 0u);
}
