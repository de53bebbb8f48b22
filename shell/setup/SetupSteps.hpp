#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interface/types/MemoryRecords.hpp"
#include "shell/base/RunMode.hpp"
#include "shell/setup/SetupState.hpp"

// The first run's steps, its launch decision and the budget rows: pure functions.
namespace velmora::setup {

// Whether the program is already the default browser when the steps are decided.
enum class AlreadyDefault : unsigned char { no, yes };
// Whether the first run brings an import card.
enum class WithImport : unsigned char { no, yes };

// The first run's steps: the import when Arc had something, making the program the default unless
// it already is, and the budget always, last.
std::vector<Step> firstRunSteps(WithImport withImport, AlreadyDefault alreadyDefault);
// "import", "make the default", "budget".
std::string_view stepWord(Step step);
// Which step the card belongs to; none outside the first run and while no card shows.
std::optional<Step> currentStep(bool isFirstRun, const State& state);
// "Set up Velmora · 2 of 3", or "Set up Velmora" for a single step; none outside the first run.
std::optional<std::string> stepCaption(bool isFirstRun, const std::vector<Step>& steps, const State& state);

// Where Nests are kept, as far as the first run cares.
enum class NestKeeping : unsigned char { notEditable, inMemory, onDisk };
// What the launch does about the first run.
enum class FirstRun : unsigned char {
  none,
  // It runs, and "setupShown" is written before anything shows.
  runAndRecord,
  // It runs without writing anything (the store lives in memory).
  runWithoutRecording,
};
// `shown` is the stored "setupShown", none when the key is missing.
FirstRun firstRunDecision(std::optional<bool> shown, NestKeeping keeping, base::RunMode mode);

struct BudgetRow {
  std::string figure;
  std::string words;
  friend bool operator==(const BudgetRow&, const BudgetRow&) = default;
};
// The i-th choice with the i-th words, up to the shorter list.
std::vector<BudgetRow> budgetRows(const std::vector<velmora_interface::BudgetChoice>& choices,
                                  const std::vector<std::string>& words);
// "eighth", "quarter", "half", then "row 4" and on.
std::string budgetRowName(int index);

}  // namespace velmora::setup
