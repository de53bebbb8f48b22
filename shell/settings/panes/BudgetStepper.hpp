#pragma once

#include <gtkmm/box.h>

#include <functional>
#include <optional>
#include <string>

#include "shell/base/Tracker.hpp"
#include "shell/kit/IconButton.hpp"
#include "shell/kit/KitClassInit.hpp"
#include "shell/kit/SpokenLabel.hpp"

namespace velmora::memory {
class MemoryBudget;
}

namespace velmora::settings {

// The memory budget between a minus and a plus button: each press moves the budget one of the
// core's steps and announces the new budget; the figure and the buttons follow the budget, also
// when it changes elsewhere. One group "Budget" for assistive technologies.
class BudgetStepper : private kit::KitClassInit, public Gtk::Box {
 public:
  BudgetStepper(memory::MemoryBudget& budget, kit::Shape shape);
  ~BudgetStepper() override;

  // Speaks the sentence a step answers.
  std::function<void(const std::string&)> onAnnounce = [](const std::string&) {};

  kit::IconButton& lowerButton() { return *lower_; }
  kit::IconButton& raiseButton() { return *raise_; }
  kit::SpokenLabel& figure() { return *figure_; }

  void lowerClicked();
  void raiseClicked();

 private:
  void refresh();

  memory::MemoryBudget& budget_;
  kit::IconButton* lower_;
  kit::SpokenLabel* figure_;
  kit::IconButton* raise_;
  std::optional<base::Tracker> following_;
};

}  // namespace velmora::settings
