/*
 * Hands the application and the run to each feature in turn, so that the features add their own
 * commands. The settings come after the default browser command because they borrow a part of it.
 */
#include "shell/app/ApplicationFeatures.hpp"

#include "shell/app/DefaultBrowserCommand.hpp"
#include "shell/app/FeedbackCommand.hpp"
#include "shell/connections/attach/AttachToApplication.hpp"
#include "shell/memory/attach/AttachToApplication.hpp"
#include "shell/run/DefaultBrowser.hpp"
#include "shell/run/Run.hpp"
#include "shell/settings/attach/AttachToApplication.hpp"
#include "shell/setup/attach/AttachToApplication.hpp"
#include "shell/updates/attach/AttachToApplication.hpp"

namespace velmora::app {

void attachFeaturesToApplication(Gtk::Application& application, run::Run& run, MainMenu& menu) {
  memory::attachToApplication(application, run);
  attachFeedbackCommand(application, run.version);
  updates::attachToApplication(application, run);
  connections::attachToApplication(application, run);
  // The run keeps this object, and the reference stays usable after this function returns. The
  // settings hold a pointer into it, so it must not be a local.
  auto& defaultBrowser = run.keep(std::make_unique<DefaultBrowserCommand>(application, *run.defaultBrowser));
  settings::attachToApplication(application, run,
                                {.mainMenu = menu.model(),
                                 .defaultBrowser = &defaultBrowser.forSettings(),
                                 .importsMayStart = [&run] { return setup::importsMayStart(run); }});
  setup::attachToApplication(application, run);
}

}  // namespace velmora::app
