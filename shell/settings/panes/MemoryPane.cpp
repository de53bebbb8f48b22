/*
 * Lays out the rows for the memory settings, the last one depending on the one above it. The
 * budget row goes through BudgetStepper to the budget model, while the switches write their
 * settings directly. One tracker ties the sidebar switch to the per-tab setting, so a change of
 * that setting from any place enables or disables the sub-option.
 */
#include "shell/settings/panes/MemoryPane.hpp"

#include <vector>

#include "shell/settings/Settings.hpp"
#include "shell/settings/panes/PaneContext.hpp"
#include "shell/settings/views/PaneGeometry.hpp"
#include "shell/settings/views/SettingsCard.hpp"
#include "shell/settings/views/SettingsRow.hpp"

namespace velmora::settings {

namespace {

// A switch that writes its setting whenever the user turns it.
kit::SwitchControl* switchFor(Setting<bool>& setting, const char* label, kit::Shape shape, const char* identifier) {
  // peek() gives the starting position only. The handler holds the setting by reference, so the
  // setting must outlive the switch.
  auto* control = Gtk::make_managed<kit::SwitchControl>(label, setting.peek(), shape, identifier);
  control->onChange = [&setting](bool on) { setting.set(on); };
  return control;
}

}  // namespace

MemoryPane::MemoryPane(PaneContext& context, kit::Shape shape)
    : stepper_(Gtk::make_managed<BudgetStepper>(context.budget, shape)),
      notice_(switchFor(context.settings.budgetNotice, "Near-budget notice", shape, "settings.budgetNotice")),
      perTab_(switchFor(context.settings.perTabMemory, "Memory per tab", shape, "settings.perTabMemory")),
      perTabSidebar_(switchFor(context.settings.perTabMemoryInSidebar, "In the sidebar", shape,
                               "settings.perTabMemoryInSidebar")) {
  // The function is copied out of the context, so replacing context.announce later does not reach
  // this stepper. The priority 50 lies midway between the low 10 and the high 90 that PaneContext
  // gives.
  stepper_->onAnnounce = [announce = context.announce](const std::string& text) { announce(text, 50); };
  const std::vector<Gtk::Widget*> rows{
      Gtk::make_managed<SettingsRow>("Budget", "Velmora tells you when memory gets close to this.", *stepper_,
                                     pane::rowWidth, 0),
      Gtk::make_managed<SettingsRow>("Near-budget notice",
                                     "Show a notice in the window when memory gets close to the budget.", *notice_,
                                     pane::rowWidth, 0),
      Gtk::make_managed<SettingsRow>("Memory per tab",
                                     "Show each tab's memory in the sidebar, the command bar and the memory panel.",
                                     *perTab_, pane::rowWidth, 0),
      // Set in, as a sub-option of the row above.
      Gtk::make_managed<SettingsRow>(
          "In the sidebar",
          "Show each tab's memory at the end of its row. The command bar and the memory panel keep it.",
          *perTabSidebar_, pane::rowWidth, 24),
  };
  auto* card = Gtk::make_managed<SettingsCard>(rows, shape, pane::cardWidth);
  view_ = std::make_unique<PaneView>(std::vector<Gtk::Widget*>{&PaneView::group("Memory", *card)});
  Settings& settings = context.settings;
  // Reading with get() inside the tracker is what makes a change of perTabMemory run this again.
  followingPerTab_.emplace([this, &settings] { perTabSidebar_->setEnabled(settings.perTabMemory.get()); });
}

// When the budget can't go lower the minus button can't take the focus, so the plus button gets
// it; the answer is never null.
Gtk::Widget* MemoryPane::firstFocus() {
  if (stepper_->lowerButton().is_sensitive()) return &stepper_->lowerButton();
  return &stepper_->raiseButton();
}

}  // namespace velmora::settings
