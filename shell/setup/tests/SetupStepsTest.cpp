/*
 * Tables of inputs and expected results for the decisions behind the setup card: whether a first
 * run happens and is recorded, which steps it has, what caption a state gets and how the memory
 * budget rows are formed. The parts build on each other: a list such as firstRunSteps returns is
 * what stepCaption counts in, and currentStep ties a state to one entry of it. The functions are
 * called directly, with no model or window.
 */
#include <gtest/gtest.h>

#include "shell/setup/SetupSteps.hpp"

namespace velmora::setup {
namespace {

TEST(SetupSteps, FirstRunDecision) {
  using base::RunMode;
  struct Case {
    RunMode mode;
    NestKeeping keeping;
    std::optional<bool> shown;
    FirstRun result;
  };
  // The test host and Nests that are not editable give none whatever the flag says. An unset flag
  // depends on the keeping: on disk it counts as not shown yet and runs, in memory it gives none,
  // so there only an explicit false runs.
  const std::vector<Case> cases = {
      {RunMode::testHost, NestKeeping::onDisk, std::nullopt, FirstRun::none},
      {RunMode::testHost, NestKeeping::inMemory, false, FirstRun::none},
      {RunMode::normal, NestKeeping::notEditable, std::nullopt, FirstRun::none},
      {RunMode::normal, NestKeeping::notEditable, false, FirstRun::none},
      {RunMode::normal, NestKeeping::onDisk, true, FirstRun::none},
      {RunMode::normal, NestKeeping::onDisk, false, FirstRun::runAndRecord},
      {RunMode::normal, NestKeeping::onDisk, std::nullopt, FirstRun::runAndRecord},
      {RunMode::normal, NestKeeping::inMemory, false, FirstRun::runWithoutRecording},
      {RunMode::normal, NestKeeping::inMemory, true, FirstRun::none},
      {RunMode::normal, NestKeeping::inMemory, std::nullopt, FirstRun::none},
  };
  for (const auto& c : cases) EXPECT_EQ(firstRunDecision(c.shown, c.keeping, c.mode), c.result);
}

TEST(SetupSteps, StepsAndCaptions) {
  EXPECT_EQ(firstRunSteps(WithImport::yes, AlreadyDefault::no),
            (std::vector<Step>{Step::importing, Step::makeDefault, Step::budget}));
  EXPECT_EQ(firstRunSteps(WithImport::yes, AlreadyDefault::yes), (std::vector<Step>{Step::importing, Step::budget}));
  EXPECT_EQ(firstRunSteps(WithImport::no, AlreadyDefault::yes), (std::vector<Step>{Step::budget}));

  // makeDefault is left out on purpose: its state then has no place in the list and the caption
  // falls back to the bare title. A list of one step gets no count either.
  const std::vector<Step> two{Step::importing, Step::budget};
  EXPECT_EQ(stepCaption(true, two, state::List{}), "Set up Velmora \u00b7 1 of 2");
  EXPECT_EQ(stepCaption(true, two, state::Budget{}), "Set up Velmora \u00b7 2 of 2");
  EXPECT_EQ(stepCaption(true, {Step::budget}, state::Budget{}), "Set up Velmora");
  EXPECT_EQ(stepCaption(true, two, state::MakeDefault{}), "Set up Velmora");
  EXPECT_EQ(stepCaption(false, two, state::List{}), std::nullopt);

  struct Case {
    State state;
    std::optional<Step> step;
  };
  // Problems and empty results still belong to the import step; Reading and Closed belong to none,
  // even in a first run.
  const std::vector<Case> cases = {
      {state::List{}, Step::importing},          {state::Done{}, Step::importing},
      {state::Problem{}, Step::importing},       {state::AwaitingFile{}, Step::importing},
      {state::NothingFound{}, Step::importing},  {state::ImportFailed{}, Step::importing},
      {state::MakeDefault{}, Step::makeDefault}, {state::Budget{}, Step::budget},
      {state::Closed{}, std::nullopt},           {state::Reading{}, std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(currentStep(true, c.state), c.step);
    EXPECT_EQ(currentStep(false, c.state), std::nullopt);
  }
}

TEST(SetupSteps, BudgetRowsPairUpToTheShorterList) {
  // The ull suffix matters: 2 << 30 does not fit a 32-bit int.
  const std::vector<velmora_interface::BudgetChoice> choices{{2ull << 30, "2 GB"}, {4ull << 30, "4 GB"}};
  EXPECT_EQ(budgetRows(choices, {"a", "b", "c"}), (std::vector<BudgetRow>{{"2 GB", "a"}, {"4 GB", "b"}}));
  EXPECT_EQ(budgetRows(choices, {"a"}), (std::vector<BudgetRow>{{"2 GB", "a"}}));
  // Indexes start at zero but the fallback name counts from one, so index 3 becomes "row 4".
  EXPECT_EQ(budgetRowName(0), "eighth");
  EXPECT_EQ(budgetRowName(1), "quarter");
  EXPECT_EQ(budgetRowName(2), "half");
  EXPECT_EQ(budgetRowName(3), "row 4");
}

}  // namespace
}  // namespace velmora::setup
