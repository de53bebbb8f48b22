/*
 * Calls each wrapper once with plain C++ values and compares the answer, which shows that
 * arguments and results survive the passage to the linked core and back.
 */
#include <gtest/gtest.h>

#include "shell/interface/CoreOperations.hpp"

namespace {

namespace vi = velmora_interface;

// The shell's wrappers reach the linked core's tab, memory and session rules with native values.
TEST(TabAndMemoryWrappers, CallTheLinkedCore) {
  constexpr std::uint64_t GiB = std::uint64_t{1} << 30;
  EXPECT_EQ(velmora::core::memoryBudget(0, 16 * GiB), 4 * GiB);
  // One step down from 4 GiB takes off a quarter GiB, leaving 3.75 GiB.
  EXPECT_EQ(velmora::core::budgetStep(4 * GiB, 16 * GiB, false), std::optional<std::uint64_t>(4 * GiB - GiB / 4));
  EXPECT_EQ(velmora::core::budgetChoices(18 * GiB).choices[1].figure, "4.50 GB");
  EXPECT_EQ(velmora::core::nestName(" Work ", {"Home"}), std::optional<std::string>("Work"));
  EXPECT_EQ(velmora::core::folderFigure({{GiB, vi::TabRest::awake}}), std::optional<std::string>("1.00 GB"));
  // Tab 3 is the last, so the next one wraps round to tab 1.
  EXPECT_EQ(velmora::core::adjacentTab({1, 2, 3}, 3u, vi::TabStep::next), std::optional<std::uint64_t>(1));

  vi::SessionWindowRecord window{};
  window.tabs = {{"a", "N1", std::nullopt, 0, "https://a.example/", "A", false, false, std::nullopt}};
  // Only the window's tabs are filled in; its single tab "a" still comes back as the active one.
  const auto restored = velmora::core::restoreSession({window}, {"N1"}, std::nullopt, {});
  ASSERT_EQ(restored.size(), 1u);
  EXPECT_EQ(restored[0].lists.at(0).activeKey, std::optional<std::string>("a"));
}

}  // namespace
