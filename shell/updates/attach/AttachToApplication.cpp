/*
 * Builds the update windows into the slot of the run's updates and gives the run a command over
 * their model; run.updates must be set by then.
 */
#include "shell/updates/attach/AttachToApplication.hpp"

#include "shell/run/Run.hpp"
#include "shell/updates/UpdatesRun.hpp"
#include "shell/updates/views/UpdateWindows.hpp"
#include "shell/updates/views/UpdatesCommand.hpp"

namespace velmora::updates {

void attachToApplication(Gtk::Application& application, run::Run& run) {
  run.updates->windows().attach(std::make_unique<UpdateWindows>(application, run.updates->build().displayVersion));
  run.keep(std::make_unique<UpdatesCommand>(application, run.updates->model()));
}

}  // namespace velmora::updates
