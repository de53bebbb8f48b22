#include <gtest/gtest.h>

#include "core/rules/memory/MemoryMeter.hpp"

namespace vi = velmora_interface;
using velmora_core::memory::meter::memory_meter;
using vi::BudgetState;

TEST(MemoryMeter, StatesAndFill) {
  constexpr std::uint64_t GiB = std::uint64_t{1} << 30;
  struct Case {
    std::uint64_t total;
    std::uint64_t budget;
    BudgetState state;
    double fill;
  };
  const Case cases[] = {
      {0, 0, BudgetState::under, 0.0},
      {1, 0, BudgetState::over, 1.0},
      {1000, 1000, BudgetState::near, 1.0},
      {1001, 1000, BudgetState::over, 1.0},
      {849, 1000, BudgetState::under, 0.849},
      {850, 1000, BudgetState::near, 0.85},
      {UINT64_MAX, UINT64_MAX, BudgetState::near, 1.0},
      {3500000000, 4 * GiB, BudgetState::under, 3500000000.0 / (4.0 * GiB)},
      {3700000000, 4 * GiB, BudgetState::near, 3700000000.0 / (4.0 * GiB)},
  };
  for (const Case& c : cases) {
    const vi::MemoryMeter meter = memory_meter(c.total, c.budget);
    EXPECT_EQ(meter.state, c.state) << c.total << "/" << c.budget;
    EXPECT_DOUBLE_EQ(meter.fill, c.fill) << c.total << "/" << c.budget;
  }
}

TEST(MemoryMeter, Figures) {
  const vi::MemoryMeter meter = memory_meter(3500000000, std::uint64_t{4} << 30);
  EXPECT_EQ(meter.usedFigure, "3.26 GB");
  EXPECT_EQ(meter.budgetFigure, "4.00 GB");
  EXPECT_EQ(memory_meter(3700000000, std::uint64_t{4} << 30).usedFigure, "3.45 GB");
}
