#include "shell/settings/panes/AdvancedPane.hpp"

#include <vector>

#include "shell/settings/Settings.hpp"
#include "shell/settings/panes/PaneContext.hpp"
#include "shell/settings/views/PaneGeometry.hpp"
#include "shell/settings/views/SettingsCard.hpp"
#include "shell/settings/views/SettingsRow.hpp"
#include "shell/updates/UpdatesModel.hpp"

namespace velmora::settings {

std::string AdvancedPane::updatesHelp(std::string_view host) {
  return "Velmora asks " + std::string(host) + " once a day whether a newer version is out.";
}

AdvancedPane::AdvancedPane(PaneContext& context, kit::Shape shape)
    : inspector_(Gtk::make_managed<kit::SwitchControl>("Allow Web Inspector", context.settings.allowWebInspector.peek(),
                                                       shape, "settings.allowWebInspector")) {
  Settings& settings = context.settings;
  inspector_->onChange = [&settings](bool on) { settings.allowWebInspector.set(on); };
  std::vector<Gtk::Widget*> rows{Gtk::make_managed<SettingsRow>(
      "Allow Web Inspector",
      "Lets Inspect element in the page menu inspect pages. Leave off unless you build websites.", *inspector_,
      pane::rowWidth, 0)};
  if (updates::UpdatesModel* model = context.updates) {
    updates_ = Gtk::make_managed<kit::SwitchControl>("Check for updates automatically", model->checksShownOn(), shape,
                                                     "settings.checkForUpdatesAutomatically");
    // Without an updater nothing is asked and the switch keeps the clicked value.
    updates_->onChange = [model](bool on) {
      if (updates::UpdatesActions* actions = model->actions()) actions->setChecksAutomatically(on);
    };
    // A build without an update key never asks anyone; the row says so rather than promise a check.
    const bool updatesItself = model->activity().peek().is != updates::UpdatesActivity::Case::unavailable;
    rows.push_back(Gtk::make_managed<SettingsRow>("Check for updates automatically",
                                                  updatesItself ? updatesHelp(context.updateHost) : model->statusLine(),
                                                  *updates_, pane::rowWidth, 0));
    // A build that doesn't update itself shows the switch off and dimmed: no setting makes it check.
    followingUpdates_.emplace([this, model] {
      updates_->setOn(model->checksShownOn());
      updates_->setEnabled(model->updatesItself());
    });
  }
  auto* card = Gtk::make_managed<SettingsCard>(rows, shape, pane::cardWidth);
  view_ = std::make_unique<PaneView>(std::vector<Gtk::Widget*>{&PaneView::group("Advanced", *card)});
}

}  // namespace velmora::settings
