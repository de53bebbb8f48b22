#include "shell/app/ApplicationFeatures.hpp"

#include "shell/app/DefaultBrowserCommand.hpp"
#include "shell/memory/attach/AttachToApplication.hpp"
#include "shell/settings/attach/AttachToApplication.hpp"

namespace velmora::app {

void attachFeaturesToApplication(Gtk::Application& application, run::Run& run, MainMenu& menu) {
  memory::attachToApplication(application, run);
  auto& defaultBrowser = run.keep(std::make_unique<DefaultBrowserCommand>(application));
  settings::attachToApplication(application, run,
                                {.mainMenu = menu.model(), .defaultBrowser = &defaultBrowser.forSettings()});
}

}  // namespace velmora::app
