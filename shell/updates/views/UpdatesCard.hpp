#pragma once

#include <gtkmm/box.h>

#include <memory>
#include <optional>

#include "shell/base/Tracker.hpp"
#include "shell/kit/Shape.hpp"
#include "shell/kit/SwitchControl.hpp"
#include "shell/kit/TextButton.hpp"
#include "shell/settings/views/SettingsCard.hpp"
#include "shell/settings/views/SettingsRow.hpp"
#include "shell/updates/UpdatesModel.hpp"

namespace velmora::updates {

// The "Updates" card of the General settings: the running version with the status sentence and a
// "Check for updates" button, and the switch "Install updates automatically". It follows the
// updates model for as long as it lives and reaches the updater through the model's actions.
class UpdatesCard {
 public:
  // The General pane passes a row width of 606.
  explicit UpdatesCard(UpdatesModel& model, kit::Shape shape = kit::Shape::rounded, double rowWidth = 606);
  UpdatesCard(const UpdatesCard&) = delete;
  UpdatesCard& operator=(const UpdatesCard&) = delete;

  // The heading above the card; the pane places it.
  Gtk::Box& view() { return view_; }

  settings::SettingsRow& versionRow() { return *versionRow_; }
  settings::SettingsRow& installRow() { return *installRow_; }
  kit::TextButton& check() { return *check_; }
  kit::SwitchControl& install() { return *install_; }
  settings::SettingsCard& card() { return *card_; }

  // The card's button: asks the updater to check, while it exists.
  void checkForUpdates();

 private:
  void update();

  Gtk::Box view_;
  UpdatesModel& model_;
  kit::TextButton* check_;
  kit::SwitchControl* install_;
  settings::SettingsRow* versionRow_;
  settings::SettingsRow* installRow_;
  settings::SettingsCard* card_;
  std::optional<base::Tracker> follower_;
};

// The General settings pane's Updates group: the card's view, which keeps the card (and so its
// following of the model) alive for as long as the pane holds the pointer.
std::shared_ptr<Gtk::Widget> makeUpdatesGroup(UpdatesModel& model, kit::Shape shape, double rowWidth);

}  // namespace velmora::updates
