#include "shell/run/AttachToWindow.hpp"

#include "shell/base/Follow.hpp"
#include "shell/browser/SiteZoom.hpp"
#include "shell/privacy/ContentRules.hpp"
#include "shell/privacy/RememberingPermissions.hpp"
#include "shell/run/Run.hpp"
#include "shell/window/BrowserWindowController.hpp"

namespace velmora::run {

namespace {

// A signal connection that ends with its owner.
struct KeptConnection {
  sigc::connection connection;
  ~KeptConnection() { connection.disconnect(); }
};

}  // namespace

void attachToWindow(window::BrowserWindowController& window, Run& run) {
  browser::BrowserModel& model = window.model();
  model.siteZoom = run.siteZoom.get();
  // Camera and microphone answers remembered for a site hold in every window and across starts.
  model.requests().setPermissionStore(run.permissions.get());
  model.applySiteZooms();
  // Applies the sites' zoom levels to the window's pages again after each change, from any window.
  window.keep(std::make_unique<base::Tracker>(base::follow([&run] { return run.siteZoom->levels(); },
                                                           [&model](const SiteZooms&) { model.applySiteZooms(); },
                                                           base::FirstValue::skip)));
  // Brings the window to the front of the open windows when the user goes to it.
  window.keep(
      std::make_unique<KeptConnection>(window.window().property_is_active().signal_changed().connect([&window, &run] {
        if (window.window().is_active()) run.windows.bringToFront(window);
      })));
  window.actions().sources().contentBlockersReady = [&run] { return run.contentRules->isReady(); };
  window.actions().sourcesChanged();
}

}  // namespace velmora::run
