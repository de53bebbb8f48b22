#pragma once

#include <filesystem>
#include <memory>

#include "shell/base/Clock.hpp"
#include "shell/pages/WebPage.hpp"
#include "shell/pages/WebViewFactory.hpp"
#include "shell/pages/hosting/WebPageHosting.hpp"
#include "shell/requests/DesktopLinkPrograms.hpp"
#include "shell/window/WindowServices.hpp"

namespace velmora::window {

// Everything a browser window takes from the application, made in one piece over real web views:
// the run's tab counters, the web view factory (website data on disk under `websiteData`, or in
// memory), the hosting of its pages, the main loop's timers, the desktop's programs for links to
// other applications and the system clock. The application
// keeps one for the run and opens each window with
//   BrowserWindowController::open(&application, services.services(), WindowOpening::startPage());
class StandardWindowServices {
 public:
  StandardWindowServices(settings::Settings& settings, const sidebar::SidebarNests& nests,
                         pages::WebsiteStorage storage, std::filesystem::path websiteData);
  StandardWindowServices(const StandardWindowServices&) = delete;
  StandardWindowServices& operator=(const StandardWindowServices&) = delete;

  // The services for one window; `shownNest` and `loginGroups` may be set on the copy.
  WindowServices services() const { return services_; }
  pages::WebViewFactory& views() { return views_; }

 private:
  pages::WebViewFactory views_;
  pages::WebPageHosting hosting_;
  MainLoopTimers timers_;
  requests::DesktopLinkPrograms linkPrograms_;
  base::SystemClock clock_;
  WindowServices services_;
};

}  // namespace velmora::window
