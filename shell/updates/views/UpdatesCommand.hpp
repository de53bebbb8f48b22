#pragma once

#include <gtkmm/application.h>

#include <memory>
#include <optional>

#include "shell/base/Tracker.hpp"
#include "shell/updates/UpdatesModel.hpp"

namespace velmora::updates {

// The application's "Check for updates…" command (app.check-for-updates): asks the updater to
// check, enabled exactly while the model says a check can start. The command goes with this object.
class UpdatesCommand {
 public:
  UpdatesCommand(Gtk::Application& application, UpdatesModel& model);
  ~UpdatesCommand();
  UpdatesCommand(const UpdatesCommand&) = delete;
  UpdatesCommand& operator=(const UpdatesCommand&) = delete;

  // Asks the updater to check, when it exists and a check can start.
  void checkForUpdates();

  static constexpr const char* actionName = "check-for-updates";

 private:
  Gtk::Application& application_;
  UpdatesModel& model_;
  Glib::RefPtr<Gio::SimpleAction> action_;
  std::optional<base::Tracker> enablement_;
};

}  // namespace velmora::updates
