/*
 * Builds the settings window's context from the run's models and the parts the application lends,
 * then registers the two actions that show the window. Much of the context is callbacks that hold
 * references to the application, the run or the updates model, so these must outlive the window
 * holder that the run keeps.
 */
#include "shell/settings/attach/AttachToApplication.hpp"

#include <glib.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/history/HistoryEngine.hpp"
#include "shell/memory/MemoryBudget.hpp"
#include "shell/privacy/SavedPermissions.hpp"
#include "shell/privacy/SiteData.hpp"
#include "shell/privacy/panes/PrivacyPane.hpp"
#include "shell/run/Run.hpp"
#include "shell/settings/DownloadsFolder.hpp"
#include "shell/settings/panes/PaneContext.hpp"
#include "shell/settings/panes/SettingsWindows.hpp"
#include "shell/updates/UpdatesRun.hpp"
#include "shell/updates/views/UpdatesCard.hpp"

namespace velmora::settings {

namespace {

// The host the updater asks, as the automatic-check row names it.
std::string updateHost(const std::string& feed) {
  GUri* uri = g_uri_parse(feed.c_str(), G_URI_FLAGS_NONE, nullptr);
  if (uri == nullptr) return feed;
  // The host text belongs to the parsed address, so it is copied before the release below. An
  // address that doesn't parse, or has no host, is shown whole.
  std::string host = g_uri_get_host(uri) != nullptr ? g_uri_get_host(uri) : feed;
  g_uri_unref(uri);
  return host;
}

}  // namespace

void attachToApplication(Gtk::Application& application, run::Run& run, ApplicationParts parts) {
  // The downloads folder and the memory budget are dereferenced here, and the updates just below,
  // so the run must have made all three before this call.
  PaneContext context{.settings = run.settings, .downloadsFolder = *run.downloadsFolder, .budget = *run.memoryBudget};
  updates::UpdatesModel& model = run.updates->model();
  context.updates = &model;
  context.updatesCard = [&model](kit::Shape shape, double rowWidth) {
    return updates::makeUpdatesGroup(model, shape, rowWidth);
  };
  context.defaultBrowser = parts.defaultBrowser;
  context.importsMayStart = std::move(parts.importsMayStart);
  // The prefix is cut off because the application looks its actions up by bare name:
  // "app.set-budget" activates "set-budget". Other actions are ignored.
  context.runCommand = [&application](std::string_view action) {
    // Only the application's own commands: the panes run "app.…" actions as the menu does.
    if (action.starts_with("app.")) application.activate_action(std::string(action.substr(4)));
  };
  context.mainMenu = std::move(parts.mainMenu);
  context.accelerators = [&application](const std::string& action) {
    std::vector<std::string> keys;
    for (const auto& key : application.get_accels_for_action(action)) keys.emplace_back(key);
    return keys;
  };
  context.updateHost = updateHost(run.updates->build().feedAddress);
  // The models are looked up when the pane is made, not when this is attached. A run without
  // history hands over a null pointer for its edits.
  context.privacyPane = [&run](PaneContext& given, kit::Shape shape) {
    return std::make_unique<privacy::PrivacyPane>(
        given.settings,
        privacy::PrivacyModels{run.history ? &run.history->edits : nullptr, run.savedPermissions.get(),
                               run.siteData.get()},
        given.announce, shape);
  };
  // The context is moved away here, so it must be filled in completely before. The actions below
  // capture the object the run now owns, not a local.
  auto& windows = run.keep(std::make_unique<SettingsWindows>(&application, std::move(context)));
  application.add_action("show-settings", [&windows] { windows.show(); });
  application.add_action("set-budget", [&windows] { windows.show(Pane::memory); });
}

}  // namespace velmora::settings
