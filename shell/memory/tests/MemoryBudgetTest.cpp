/*
 * Tests how the stored number of megabytes becomes a budget in bytes, how a step changes and
 * stores it, and how a change to the file from elsewhere arrives. Each test works on a settings
 * file in its own temporary folder and reads it back through a separate `UserDefaults`, so it sees
 * what was really written.
 */
#include <gtest/gtest.h>

#include "shell/base/UserDefaults.hpp"
#include "shell/base/tests/MainLoopTurns.hpp"
#include "shell/base/tests/TemporaryFolder.hpp"
#include "shell/memory/MemoryBudget.hpp"
#include "shell/memory/tests/Mebibytes.hpp"
#include "shell/settings/Settings.hpp"

namespace velmora::memory {
namespace {

using testing::mib;
// 16 GiB, so the default quarter comes to 4096 MiB.
constexpr std::uint64_t physical = 16384 * mib;

class MemoryBudgetTest : public ::testing::Test {
 protected:
  // The order of these members matters: each is built from the one before it.
  base::testing::TemporaryFolder folder;
  std::filesystem::path file = folder / "settings.ini";
  settings::Settings settings{file};
};

TEST_F(MemoryBudgetTest, ComputesTheBudgetAndItsStepsFromTheSetting) {
  struct Case {
    std::optional<std::int64_t> megabytes;
    std::uint64_t bytes;
    bool canLower;
    bool canRaise;
  };
  // A missing number, 0 and a negative one all give the default. 512 is the floor and the whole
  // memory the ceiling, so one direction is closed at each; 1000 is kept unrounded.
  const Case cases[] = {
      {std::nullopt, 4096 * mib, true, true},  // a quarter of the memory
      {0, 4096 * mib, true, true},
      {-5, 4096 * mib, true, true},
      {512, 512 * mib, false, true},
      {16384, 16384 * mib, true, false},
      {1000, 1000 * mib, true, true},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(file);
    if (c.megabytes) base::UserDefaults(file).setInteger("memoryBudgetMB", *c.megabytes);
    // Made after the write, so that it starts from this case's number.
    settings::Settings stored(file);
    MemoryBudget budget(stored, physical);
    SCOPED_TRACE(c.megabytes.value_or(-999));
    EXPECT_EQ(budget.bytes.peek(), c.bytes);
    EXPECT_EQ(budget.canLower.peek(), c.canLower);
    EXPECT_EQ(budget.canRaise.peek(), c.canRaise);
    EXPECT_FALSE(budget.figure.peek().empty());
    // Holds the stored number itself, so -5 stays -5 here although the budget in bytes is the
    // default.
    EXPECT_EQ(budget.setting.peek(), (BudgetSetting{c.megabytes.value_or(0), physical}));
  }
}

TEST_F(MemoryBudgetTest, AStepStoresTheNewBudgetAsksForAReadAndAnswersTheSentence) {
  MemoryBudget budget(settings, physical);
  int reads = 0;
  budget.onReadNow = [&] { ++reads; };
  auto sentence = budget.step(StepDirection::raise);
  ASSERT_TRUE(sentence.has_value());
  // The default of 4096 goes up by 256, and the result is stored although no number was before.
  EXPECT_EQ(base::UserDefaults(file).integer("memoryBudgetMB"), 4352);
  EXPECT_EQ(budget.bytes.peek(), 4352 * mib);
  EXPECT_EQ(*sentence, "Budget " + budget.figure.peek());
  EXPECT_EQ(reads, 1);
}

TEST_F(MemoryBudgetTest, NoStepPastTheFloorChangesNothing) {
  settings.memoryBudgetMB.set(512);
  MemoryBudget budget(settings, physical);
  int reads = 0;
  budget.onReadNow = [&] { ++reads; };
  EXPECT_FALSE(budget.step(StepDirection::lower).has_value());
  EXPECT_EQ(base::UserDefaults(file).integer("memoryBudgetMB"), 512);
  EXPECT_EQ(reads, 0);
}

TEST_F(MemoryBudgetTest, ASettingWrittenElsewhereTakesEffectOnceTheSettingsReadTheFileAgain) {
  MemoryBudget budget(settings, physical);
  base::UserDefaults(file).setInteger("memoryBudgetMB", 2048);
  // The write went past `settings`, so the old budget still stands.
  EXPECT_EQ(budget.bytes.peek(), 4096 * mib);
  settings.reread();
  base::testing::runPendingTurns();
  EXPECT_EQ(budget.bytes.peek(), 2048 * mib);
}

}  // namespace
}  // namespace velmora::memory
