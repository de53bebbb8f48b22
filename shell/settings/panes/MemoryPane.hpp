#pragma once

#include <memory>
#include <optional>

#include "shell/base/Tracker.hpp"
#include "shell/kit/SwitchControl.hpp"
#include "shell/settings/panes/BudgetStepper.hpp"
#include "shell/settings/panes/SettingsPane.hpp"
#include "shell/settings/views/PaneView.hpp"

namespace velmora::settings {

struct PaneContext;

// The Memory pane: the budget stepper, the near-budget notice, and where each tab's memory shows.
// "In the sidebar" can be turned only while "Memory per tab" is on.
class MemoryPane final : public SettingsPane {
 public:
  MemoryPane(PaneContext& context, kit::Shape shape);

  Gtk::Widget& view() override { return *view_; }
  // The lower button when the budget can be lowered, else the raise button.
  Gtk::Widget* firstFocus() override;

  BudgetStepper& stepper() { return *stepper_; }
  kit::SwitchControl& perTabSwitch() { return *perTab_; }
  kit::SwitchControl& perTabSidebarSwitch() { return *perTabSidebar_; }

 private:
  BudgetStepper* stepper_;
  kit::SwitchControl* notice_;
  kit::SwitchControl* perTab_;
  kit::SwitchControl* perTabSidebar_;
  std::unique_ptr<PaneView> view_;
  std::optional<base::Tracker> followingPerTab_;
};

}  // namespace velmora::settings
