/*
 * Decides which steps a first run has, which of them a card belongs to and how the budget rows
 * read. The list from firstRunSteps is the kind stepCaption searches, so its order is the
 * numbering the user sees.
 */
#include "shell/setup/SetupSteps.hpp"

#include <fmt/core.h>

#include <algorithm>

namespace velmora::setup {

std::vector<Step> firstRunSteps(WithImport withImport, AlreadyDefault alreadyDefault) {
  std::vector<Step> steps;
  if (withImport == WithImport::yes) steps.push_back(Step::importing);
  if (alreadyDefault == AlreadyDefault::no) steps.push_back(Step::makeDefault);
  // Pushed unconditionally, so the list is never empty; with no import and the program already the
  // default, it is the only step and the caption carries no numbers.
  steps.push_back(Step::budget);
  return steps;
}

std::string_view stepWord(Step step) {
  switch (step) {
    case Step::importing:
      return "import";
    case Step::makeDefault:
      return "make the default";
    case Step::budget:
      break;
  }
  return "budget";
}

std::optional<Step> currentStep(bool isFirstRun, const State& state) {
  if (!isFirstRun || !hasCard(state)) return std::nullopt;
  if (is<state::MakeDefault>(state)) return Step::makeDefault;
  if (is<state::Budget>(state)) return Step::budget;
  // Every other card, such as Done, Problem or AwaitingFile, counts as part of the import.
  return Step::importing;
}

std::optional<std::string> stepCaption(bool isFirstRun, const std::vector<Step>& steps, const State& state) {
  if (!isFirstRun) return std::nullopt;
  const auto step = currentStep(isFirstRun, state);
  const auto found = step ? std::find(steps.begin(), steps.end(), *step) : steps.end();
  if (steps.size() > 1 && found != steps.end()) {
    // Positions start at 0, hence the + 1: makeDefault in a list of all three steps gives "2 of
    // 3".
    return fmt::format("Set up Velmora \u00b7 {} of {}", found - steps.begin() + 1, steps.size());
  }
  return "Set up Velmora";
}

FirstRun firstRunDecision(std::optional<bool> shown, NestKeeping keeping, base::RunMode mode) {
  if (mode == base::RunMode::testHost || keeping == NestKeeping::notEditable) return FirstRun::none;
  if (keeping == NestKeeping::onDisk) return shown == true ? FirstRun::none : FirstRun::runAndRecord;
  // In memory a missing key means no first run, while on disk it means one; here only a stored
  // false starts it.
  return shown == false ? FirstRun::runWithoutRecording : FirstRun::none;
}

std::vector<BudgetRow> budgetRows(const std::vector<velmora_interface::BudgetChoice>& choices,
                                  const std::vector<std::string>& words) {
  std::vector<BudgetRow> rows;
  for (std::size_t i = 0; i < std::min(choices.size(), words.size()); ++i)
    rows.push_back({choices[i].figure, words[i]});
  return rows;
}

std::string budgetRowName(int index) {
  switch (index) {
    case 0:
      return "eighth";
    case 1:
      return "quarter";
    case 2:
      return "half";
    default:
      return fmt::format("row {}", index + 1);
  }
}

}  // namespace velmora::setup
