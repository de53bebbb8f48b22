/*
 * Wires the application's shared services into one struct that windows copy; many entries point
 * into this object, so it must outlive the windows using them.
 */
#include "shell/window/StandardWindowServices.hpp"

namespace velmora::window {

// hosting_ is built from views_, so views_ has to stay declared before it.
StandardWindowServices::StandardWindowServices(settings::Settings& settings, const sidebar::SidebarNests& nests,
                                               pages::WebsiteStorage storage, std::filesystem::path websiteData)
    : views_(storage, std::move(websiteData)), hosting_(views_) {
  services_.counters = std::make_shared<browser::TabCounters>();
  services_.shownNest = [] { return std::string(); };
  services_.pageFactory = std::make_shared<pages::WebPageFactory>(views_);
  services_.hosting = &hosting_;
  services_.nests = &nests;
  services_.settings = &settings;
  services_.clock = &clock_;
  services_.timers = &timers_;
  services_.linkPrograms = &linkPrograms_;
}

}  // namespace velmora::window
