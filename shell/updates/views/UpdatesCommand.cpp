#include "shell/updates/views/UpdatesCommand.hpp"

namespace velmora::updates {

UpdatesCommand::UpdatesCommand(Gtk::Application& application, UpdatesModel& model)
    : application_(application), model_(model) {
  action_ = application_.add_action(actionName, [this] { checkForUpdates(); });
  enablement_.emplace([this] { action_->set_enabled(model_.canCheck().get() && model_.actions() != nullptr); });
}

UpdatesCommand::~UpdatesCommand() {
  enablement_.reset();
  application_.remove_action(actionName);
}

void UpdatesCommand::checkForUpdates() {
  // A menu can stay open while the model changes: the state is asked again.
  if (!model_.canCheck().peek()) return;
  if (UpdatesActions* actions = model_.actions()) actions->checkForUpdates();
}

}  // namespace velmora::updates
