/*
 * Checks the arithmetic behind a memory budget: reading it from a setting, stepping it up and
 * down, offering three sizes for a computer, and deciding when a notice near the limit appears.
 * The tables pass in the physical memory as a number, so no result depends on the machine that
 * runs them. One test ties memory_budget to budget_choices, because both work out a quarter of
 * memory and have to agree. The notice is tested as a transition: the previous notice goes in with
 * the meter's figures, and the next notice is compared.
 */
#include <gtest/gtest.h>

#include "core/rules/memory/BudgetRules.hpp"
#include "core/rules/memory/MemoryMeter.hpp"

namespace budget = velmora_core::memory::budget;
namespace vi = velmora_interface;
using budget::StepDirection;
using vi::BudgetState;

namespace {

// Starting from a 64-bit 1 keeps products such as 16 * GiB in 64 bits; in int arithmetic they
// would overflow.
constexpr std::uint64_t MiB = std::uint64_t{1} << 20;
constexpr std::uint64_t GiB = std::uint64_t{1} << 30;

vi::NoticeState ready() { return {vi::NoticeState::Ready{}}; }
vi::NoticeState showing() { return {vi::NoticeState::Showing{}}; }
vi::NoticeState answered(BudgetState s) { return {vi::NoticeState::Answered{s}}; }

}  // namespace

TEST(BudgetRules, MemoryBudgetFromTheSetting) {
  struct Case {
    std::int64_t settingMb;
    std::uint64_t physical;
    std::uint64_t expected;
  };
  // A setting above 0 is taken as a count of MiB, neither rounded nor raised: 100 stays 100 MiB,
  // although the smallest default is 512 MiB. Zero and negative settings mean no choice: a quarter
  // of 23.5 GiB is 5.875 GiB, which rounds down to 5.75 GiB on the 256 MiB grain. 2^44 MiB would
  // be 2^64 bytes, one more than fits, so it saturates; one MiB less still converts exactly.
  const Case cases[] = {
      {0, 16 * GiB, 4 * GiB},
      {-5, 16 * GiB, 4 * GiB},
      // Without a choice, the quarter is on the grain and at least the smallest step.
      {0, 23 * GiB + GiB / 2, 5 * GiB + 3 * GiB / 4},
      {0, 7, 512 * MiB},
      {3000, 1, 3145728000},
      {100, 16 * GiB, 100 * MiB},
      {std::int64_t{1} << 44, 0, UINT64_MAX},
      {INT64_MAX, 0, UINT64_MAX},
      {(std::int64_t{1} << 44) - 1, 0, UINT64_MAX - MiB + 1},
  };
  for (const Case& c : cases) EXPECT_EQ(budget::memory_budget(c.settingMb, c.physical), c.expected) << c.settingMb;
}

TEST(BudgetRules, StepsLandOnTheGrain) {
  struct Case {
    std::uint64_t budget;
    std::uint64_t physical;
    StepDirection direction;
    std::optional<std::uint64_t> expected;
  };
  // Raising goes to the next multiple of 256 MiB, starts at 512 MiB and gives nullopt when that
  // would pass physical memory, as with 512 MiB on a 400 MiB computer. Lowering goes to the
  // multiple below and stops at 512 MiB. A budget above physical memory drops in one step to
  // physical memory rounded down to the grain, so 20 GiB becomes 16 GiB and not 19.75 GiB.
  const Case cases[] = {
      {4 * GiB, 16 * GiB, StepDirection::raise, 4 * GiB + 256 * MiB},
      {0, 16 * GiB, StepDirection::raise, 512 * MiB},
      {300 * MiB, 16 * GiB, StepDirection::raise, 512 * MiB},
      {16 * GiB, 16 * GiB, StepDirection::raise, std::nullopt},
      {16 * GiB - 100 * MiB, 16 * GiB, StepDirection::raise, 16 * GiB},
      {100 * MiB, 400 * MiB, StepDirection::raise, std::nullopt},
      // Near the top of the range the next grain would wrap: it saturates instead.
      {UINT64_MAX - (256 * MiB) + 1, UINT64_MAX, StepDirection::raise, UINT64_MAX},
      {UINT64_MAX - 1, UINT64_MAX - 1, StepDirection::raise, std::nullopt},
      {UINT64_MAX - 256 * MiB, UINT64_MAX, StepDirection::raise, UINT64_MAX - 256 * MiB + 1},
      {4 * GiB, 16 * GiB, StepDirection::lower, 4 * GiB - 256 * MiB},
      {600 * MiB, 16 * GiB, StepDirection::lower, 512 * MiB},
      {768 * MiB, 16 * GiB, StepDirection::lower, 512 * MiB},
      {512 * MiB, 16 * GiB, StepDirection::lower, std::nullopt},
      {0, 16 * GiB, StepDirection::lower, std::nullopt},
      {20 * GiB, 16 * GiB, StepDirection::lower, 16 * GiB},
      {20 * GiB, 16 * GiB + 100 * MiB, StepDirection::lower, 16 * GiB},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(budget::budget_step(c.budget, c.physical, c.direction), c.expected)
        << c.budget << (c.direction == StepDirection::raise ? " raise" : " lower");
  }
}

TEST(BudgetRules, ChoicesAndComputerFigure) {
  struct Case {
    std::uint64_t physical;
    std::vector<const char*> figures;
    const char* computer;
  };
  // The three figures are an eighth, a quarter and a half of memory, each rounded down to 256 MiB
  // and raised to at least 512 MiB. For 3 GiB the eighth is 384 MiB and becomes 512 MB. The
  // computer's own figure rounds to the nearest whole number instead, so 15.49 gives 15 GB and
  // 15.5 gives 16 GB.
  const Case cases[] = {
      {16 * GiB, {"2.00 GB", "4.00 GB", "8.00 GB"}, "16 GB"},
      {18 * GiB, {"2.25 GB", "4.50 GB", "9.00 GB"}, "18 GB"},
      {3 * GiB, {"512 MB", "768 MB", "1.50 GB"}, "3 GB"},
      {0, {"512 MB", "512 MB", "512 MB"}, "0 GB"},
      {15 * GiB + 49 * GiB / 100, {"1.75 GB", "3.75 GB", "7.50 GB"}, "15 GB"},
      {15 * GiB + GiB / 2, {"1.75 GB", "3.75 GB", "7.75 GB"}, "16 GB"},
  };
  for (const Case& c : cases) {
    const vi::BudgetChoices choices = velmora_core::memory::meter::budget_choices(c.physical);
    // The loop below indexes three choices, so a wrong count has to end the test here.
    ASSERT_EQ(choices.choices.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(choices.choices[i].figure, c.figures[i]) << c.physical << " " << i;
    EXPECT_EQ(choices.macFigure, c.computer);
  }
  EXPECT_EQ(velmora_core::memory::meter::budget_choices(0).choices[0].bytes, 512 * MiB);
  // UINT64_MAX rounds up to 2^34 GB; adding half a GiB in 64 bits before dividing would wrap.
  EXPECT_EQ(velmora_core::memory::meter::budget_choices(UINT64_MAX).macFigure, "17179869184 GB");
}

// The meter's budget before the user chose one is the figure the setup suggests, for any memory.
TEST(BudgetRules, TheDefaultBudgetIsTheSuggestedChoice) {
  // The memory sizes cover the 512 MiB floor, quarters that miss the grain and the top of the
  // range, where two separate calculations would be likeliest to drift apart.
  for (const std::uint64_t physical :
       {std::uint64_t{0}, GiB, 3 * GiB, 16 * GiB, 23 * GiB + GiB / 2, 23 * GiB + 523 * MiB, 64 * GiB + 1, UINT64_MAX}) {
    EXPECT_EQ(budget::memory_budget(0, physical),
              velmora_core::memory::meter::budget_choices(physical).choices[1].bytes)
        << physical;
  }
}

TEST(BudgetRules, NearBudgetNotice) {
  // With a budget of 1000 the 75 % mark is 750, so 800 lies above it and 700 below.
  constexpr std::uint64_t budgetBytes = 1000;
  constexpr std::uint64_t above = 800;
  constexpr std::uint64_t below = 700;
  struct Case {
    vi::NoticeState notice;
    // The state is given apart from total and budget, so a row can pair under with a total of 800.
    // That shows which input decides: the state governs showing, while the 75 % mark governs
    // whether an answer is remembered.
    BudgetState state;
    std::uint64_t total;
    std::uint64_t budget;
    bool hasOffer;
    bool answered;
    vi::NoticeState expected;
  };
  // Read a row as previous notice, meter state, total, budget, offer present, just answered, next
  // notice. The last row guards against wrapping: in 64 bits UINT64_MAX * 4 becomes 2^64 - 4 and
  // UINT64_MAX * 3 becomes 2^64 - 3, which would make a full budget look below 75 % and re-arm the
  // notice.
  const Case cases[] = {
      // Appears with an offer while near or over; falls back when the meter is under or the offer goes.
      {ready(), BudgetState::near, above, budgetBytes, true, false, showing()},
      {ready(), BudgetState::near, above, budgetBytes, false, false, ready()},
      {showing(), BudgetState::under, above, budgetBytes, true, false, ready()},
      {showing(), BudgetState::over, above, budgetBytes, true, false, showing()},
      // Answering above 75 % keeps it away at the greatest state seen, never below near.
      {showing(), BudgetState::under, above, budgetBytes, false, true, answered(BudgetState::near)},
      {ready(), BudgetState::over, above, budgetBytes, false, true, answered(BudgetState::over)},
      {answered(BudgetState::over), BudgetState::near, above, budgetBytes, true, true, answered(BudgetState::over)},
      {showing(), BudgetState::near, below, budgetBytes, true, true, ready()},
      // Exactly 75 % is not above: an answered notice re-arms.
      {answered(BudgetState::near), BudgetState::under, 750, budgetBytes, true, false, ready()},
      {answered(BudgetState::near), BudgetState::near, 751, budgetBytes, true, false, answered(BudgetState::near)},
      // From near to over it comes back once.
      {answered(BudgetState::near), BudgetState::over, above, budgetBytes, true, false, showing()},
      {answered(BudgetState::near), BudgetState::over, above, budgetBytes, false, false, ready()},
      {answered(BudgetState::over), BudgetState::over, above, budgetBytes, true, false, answered(BudgetState::over)},
      {answered(BudgetState::over), BudgetState::near, above, budgetBytes, true, false, answered(BudgetState::over)},
      // A budget of 0: any use counts as above 75 %, use 0 never does.
      {answered(BudgetState::over), BudgetState::over, 1, 0, true, false, answered(BudgetState::over)},
      {answered(BudgetState::over), BudgetState::under, 0, 0, true, false, ready()},
      // Products are exact at the top of the range.
      {answered(BudgetState::near), BudgetState::near, UINT64_MAX, UINT64_MAX, false, false,
       answered(BudgetState::near)},
  };
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // The braces fill the input by position, so their order has to follow the fields of the rule's
    // input type.
    EXPECT_EQ(budget::budget_notice(c.notice, {c.state, c.total, c.budget, c.hasOffer, c.answered}), c.expected)
        << "case " << i;
  }
}
