/*
 * Checks when a fresh statm line can stand in for a full status read. The anonymous memory is
 * resident minus shared pages, and the other counters are carried over from the last status. That
 * holds only while the shared pages are unchanged and no swap is involved; otherwise the result is
 * empty.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string_view>

#include "shell/memory/ProcessCounters.hpp"

namespace velmora::memory {
namespace {

constexpr std::uint64_t page = 4096;

TEST(ProcessCountersTest, StatmGivesTheAnonymousMemoryOnlyWhileSharedPagesStayAndNothingIsSwapped) {
  // The status read with "40000 1300 50 ..." said: 5000 kB anonymous, 80 kB shmem, no swap.
  const std::string_view atStatm = "40000 1300 50 1 0 9000 0\n";
  // Matches the statm above: 1300 - 50 = 1250 pages of 4096 bytes are 5000 kB.
  const ProcessCounters atStatus{5000 * 1024, 80 * 1024, 0};
  struct Case {
    std::string_view name;
    std::string_view statm;
    ProcessCounters status;
    SwapUse swap;
    std::optional<ProcessCounters> expected;
  };
  // The first case gives 1200 - 50 = 1150 pages. In the last, the shared count still matches the
  // earlier 50, so 40 - 50 needs a check of its own or it would wrap around if unsigned.
  const Case cases[] = {
      {"anonymous memory shrank", "40000 1200 50 1 0 8900 0\n", atStatus, SwapUse::none,
       ProcessCounters{1150 * page, 80 * 1024, 0}},
      {"anonymous memory grew", "41000 1550 50 1 0 9250 0\n", atStatus, SwapUse::none,
       ProcessCounters{1500 * page, 80 * 1024, 0}},
      {"shared pages moved", "40000 1300 60 1 0 9000 0\n", atStatus, SwapUse::none, std::nullopt},
      {"swap space holds pages", "40000 1200 50 1 0 8900 0\n", atStatus, SwapUse::some, std::nullopt},
      {"the process had memory swapped out", "40000 1200 50 1 0 8900 0\n", ProcessCounters{5000 * 1024, 0, 4096},
       SwapUse::none, std::nullopt},
      {"a statm cut short", "40000 1200\n", atStatus, SwapUse::none, std::nullopt},
      {"more shared than resident", "40000 40 50 1 0 8900 0\n", atStatus, SwapUse::none, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(countersFromStatm(c.statm, atStatm, c.status, c.swap, page), c.expected) << c.name;
  // Without a statm from when the status was read, nothing is known of the shared pages.
  EXPECT_EQ(countersFromStatm("40000 1200 50 1 0 8900 0\n", "", atStatus, SwapUse::none, page), std::nullopt);
}

}  // namespace
}  // namespace velmora::memory
