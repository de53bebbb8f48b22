/*
 * Builds the Connections command and hands it to the run to own; `run.updates` has to be set
 * before the call.
 */
#include "shell/connections/attach/AttachToApplication.hpp"

#include "shell/connections/views/ConnectionsCommand.hpp"
#include "shell/run/Run.hpp"
#include "shell/updates/UpdatesRun.hpp"

namespace velmora::connections {

void attachToApplication(Gtk::Application& application, run::Run& run) {
  run.keep(std::make_unique<ConnectionsCommand>(application, run.updates->trafficLog(), run.settings, run.clock));
}

}  // namespace velmora::connections
