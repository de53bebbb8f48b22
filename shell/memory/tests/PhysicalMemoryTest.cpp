/*
 * Checks how a cgroup limit is parsed and how it lowers the memory that budgets are based on. A
 * small tree of memory.max files in a temporary folder stands in for the cgroup hierarchy, so the
 * results don't depend on the machine. Only the last test asks the real system.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/memory/PhysicalMemory.hpp"

namespace velmora::memory {
namespace {

constexpr std::uint64_t gib = 1ull << 30;

TEST(PhysicalMemoryTest, ReadsTheCgroupLimitWhenItIsANumber) {
  struct Case {
    std::string_view text;
    std::optional<std::uint64_t> bytes;
  };
  // The whole text must be a number: "12abc" gives nothing rather than 12. 4294967296 is 4 times
  // 2^30.
  const Case cases[] = {{"max\n", std::nullopt},
                        {"4294967296\n", 4 * gib},
                        {"", std::nullopt},
                        {"12abc", std::nullopt},
                        {"-1", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(cgroupLimit(c.text), c.bytes) << c.text;
}

TEST(PhysicalMemoryTest, LowersThePhysicalMemoryToTheSmallestLimitOfTheProcesssGroups) {
  base::testing::TemporaryFolder root;
  std::filesystem::create_directories(root / "user.slice/app.scope");
  std::ofstream(root / "user.slice/memory.max") << "2147483648\n";
  std::ofstream(root / "user.slice/app.scope/memory.max") << "max\n";
  // The inner group says "max" and sets no limit, so its parent's 2147483648 bytes, 2 GiB, win
  // over the 16 GiB.
  EXPECT_EQ(budgetMemory(16 * gib, "0::/user.slice/app.scope\n", root.path()), 2 * gib);
  // A limit above the physical memory changes nothing; so does a cgroup v1 listing.
  EXPECT_EQ(budgetMemory(gib, "0::/user.slice/app.scope\n", root.path()), gib);
  EXPECT_EQ(budgetMemory(16 * gib, "3:memory:/user.slice\n", root.path()), 16 * gib);
  // A group that climbs out of the hierarchy is not followed.
  EXPECT_EQ(budgetMemory(16 * gib, "0::/../../user.slice\n", root.path() / "user.slice/app.scope"), 16 * gib);
}

TEST(PhysicalMemoryTest, TheMachineHasMemory) { EXPECT_GT(systemBudgetMemory(), 0u); }

}  // namespace
}  // namespace velmora::memory
