/*
 * Handles the user's actions on the make-default and budget cards. Each call first checks that its
 * card is the current state and otherwise does nothing, so a late press has no effect. On the
 * budget card, pick only moves picked_; setBudget then writes the setting, asks for a memory
 * reading and closes the setup.
 */
#include "shell/base/Log.hpp"
#include "shell/setup/SetupModel.hpp"

// The make-default and budget steps.
namespace velmora::setup {

base::Task<void> SetupModel::makeDefault() {
  // A second press while the desktop is being asked asks nothing more.
  if (!is<state::MakeDefault>(state_.peek()) || defaultBrowser_.isDefault() || defaultBrowser_.isAsking() ||
      askingDefault_) {
    co_return;
  }
  askingDefault_ = true;
  co_await defaultBrowser_.makeDefault();
  askingDefault_ = false;
  finishMakeDefault(defaultBrowser_.isDefault() ? "Velmora made the default" : "kept the other browser");
}

void SetupModel::pick(int index) {
  if (!is<state::Budget>(state_.peek()) || !budgetChoices_.peek()) return;
  const auto rows = static_cast<int>(budgetRows().size());
  if (index < 0 || index >= rows || index == picked_.peek()) return;
  picked_.set(index);
}

void SetupModel::setBudget() {
  const auto& choices = budgetChoices_.peek();
  const int index = picked_.peek();
  if (!is<state::Budget>(state_.peek()) || !choices || index < 0 ||
      index >= static_cast<int>(choices->choices.size())) {
    return;
  }
  const velmora_interface::BudgetChoice choice = choices->choices[static_cast<std::size_t>(index)];
  // Whole mebibytes, rounded down: 2147483648 bytes >> 20 stores 2048.
  settings_.memoryBudgetMB.set(static_cast<std::int64_t>(choice.bytes >> 20));
  log::setup.notice("budget: set to the {}, {}", budgetRowName(index), choice.figure);
  onReadNow();
  close();
}

}  // namespace velmora::setup
