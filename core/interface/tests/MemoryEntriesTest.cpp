/*
 * Checks the memory budget, its notice, the per-tab reading, the offer to rest tabs, the meter and
 * the panel through their entry points. Plain numbers are passed directly, while records and lists
 * are encoded. The last test chains its steps: the reading yields the unassigned bytes that the
 * rest offer takes, and the same tab list then feeds the panel.
 */
#include <gtest/gtest.h>

#include "core/interface/BufferMemory.hpp"
#include "core/interface/tests/EntryResult.hpp"

namespace vi = velmora_interface;
using velmora_core::exporting::makeBuffer;

using velmora_test::encodedArgument;
using velmora_test::takeSuccess;
using velmora_test::takeText;

TEST(MemoryEntries, BudgetAndStepsThroughTheEntries) {
  // The one is widened to 64 bits before the shift, so multiples such as 16 * GiB do not overflow.
  constexpr std::uint64_t GiB = std::uint64_t{1} << 30;
  // An entry of scalars alone never writes the status record.
  CoreCallStatus status{7, {0, 0, nullptr}};
  // With 0 as the first figure the budget is a quarter of the memory: 16 GiB gives 4 GiB.
  EXPECT_EQ(vi::velmora_core_call_memory_budget(0, 16 * GiB, &status), 4 * GiB);
  // A huge figure stops at the top of the 64-bit range and does not wrap round.
  EXPECT_EQ(vi::velmora_core_call_memory_budget(std::int64_t{1} << 44, 0, &status), UINT64_MAX);
  EXPECT_EQ(status.code, 7);

  CoreCallStatus raised{};
  const CoreBuffer up = vi::velmora_core_call_budget_step(4 * GiB, 16 * GiB, 1, &raised);
  // Raising from 4 GiB adds 256 MiB, giving 4.25 GiB.
  EXPECT_EQ(takeSuccess<std::optional<std::uint64_t>>(up, raised), 4 * GiB + GiB / 4);
  CoreCallStatus lowered{};
  const CoreBuffer down = vi::velmora_core_call_budget_step(512u << 20, 16 * GiB, 0, &lowered);
  // At 512 MiB there is no lower step, which is reported as an empty optional and not as an error.
  EXPECT_EQ(takeSuccess<std::optional<std::uint64_t>>(down, lowered), std::nullopt);

  CoreCallStatus badBool{};
  // Booleans cross as integers, and 2 is neither 0 nor 1. The call fails with status 2 and names
  // the argument.
  vi::velmora_core_call_budget_step(4 * GiB, 16 * GiB, 2, &badBool);
  EXPECT_EQ(badBool.code, 2);
  EXPECT_NE(takeText(badBool.errorBuf).find("'raise'"), std::string::npos);

  CoreCallStatus choices{};
  const CoreBuffer offered = vi::velmora_core_call_budget_choices(16 * GiB, &choices);
  EXPECT_EQ(takeSuccess<vi::BudgetChoices>(offered, choices).macFigure, "16 GB");
}

TEST(MemoryEntries, NoticeThroughTheEntry) {
  CoreCallStatus status{};
  // The notice was answered while the state was near. Now that it is over, the notice shows again.
  const CoreBuffer next = vi::velmora_core_call_budget_notice(
      encodedArgument(vi::NoticeState{vi::NoticeState::Answered{vi::BudgetState::near}}),
      encodedArgument(vi::BudgetState::over), 900, 1000, 1, 0, &status);
  EXPECT_EQ(takeSuccess<vi::NoticeState>(next, status), vi::NoticeState{vi::NoticeState::Showing{}});

  CoreCallStatus bad{};
  // The fifth argument is the boolean has_offer, so 7 is refused.
  vi::velmora_core_call_budget_notice(encodedArgument(vi::NoticeState{vi::NoticeState::Ready{}}),
                                      encodedArgument(vi::BudgetState::over), 900, 1000, 7, 0, &bad);
  EXPECT_NE(takeText(bad.errorBuf).find("'has_offer'"), std::string::npos);
}

TEST(MemoryEntries, ReadingRestMeterAndPanelThroughTheEntries) {
  // Tabs 5 and 6 both belong to process 2, so its 900 bytes are split into 450 for each tab.
  // Figures this small read as "0 MB".
  const vi::MemorySample sample{{{1, 100}, {2, 900}}, 1, std::vector<std::int32_t>{1, 2}, {}, {{5, 2}, {6, 2}}};
  CoreCallStatus status{};
  const auto reading = takeSuccess<std::optional<vi::MemoryReading>>(
      vi::velmora_core_call_memory_reading(encodedArgument(sample), &status), status);
  // Stops the test here if there is no reading, since the lines below dereference it.
  ASSERT_TRUE(reading);
  EXPECT_EQ(reading->tabs, (std::vector<vi::TabFigure>{{5, 450, "0 MB"}, {6, 450, "0 MB"}}));

  const std::vector<vi::TabUse> tabs{{5, true, vi::TabRest::awake, false, false, 1, 450},
                                     {6, true, vi::TabRest::awake, true, false, 2, 450}};
  CoreCallStatus rest{};
  const auto offer = takeSuccess<std::optional<vi::RestOffer>>(
      vi::velmora_core_call_select_tabs_to_rest(encodedArgument(tabs), reading->unassignedBytes, 1000, 1000, &rest),
      rest);
  ASSERT_TRUE(offer);
  EXPECT_EQ(offer->tabs, std::vector<std::uint64_t>{5});

  CoreCallStatus meterStatus{};
  const auto meter =
      takeSuccess<vi::MemoryMeter>(vi::velmora_core_call_memory_meter(1000, 1000, &meterStatus), meterStatus);
  // Using exactly the budget, 1000 of 1000, is still near and not yet over.
  EXPECT_EQ(meter.state, vi::BudgetState::near);

  CoreCallStatus panelStatus{};
  // Tab 6 is in the second list and comes first in the rows, although tab 5 leads the input and
  // both use 450 bytes.
  const auto panel = takeSuccess<vi::MemoryPanel>(
      vi::velmora_core_call_memory_panel(encodedArgument(tabs), encodedArgument(std::vector<std::uint64_t>{6}), 1000,
                                         100, &panelStatus),
      panelStatus);
  ASSERT_EQ(panel.rows.size(), 2u);
  EXPECT_EQ(panel.rows[0].tab, 6u);
  EXPECT_EQ(panel.itselfBytes, 100u);
}
