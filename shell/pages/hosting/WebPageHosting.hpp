#pragma once

#include "shell/base/Clock.hpp"
#include "shell/window/PageHosting.hpp"

namespace velmora::pages {

// Hosts the model's web pages in a browser window: each adopted page keeps its web view's widget
// for the page area and a page observer that reports into the window's callbacks.
class WebPageHosting final : public window::PageHosting {
 public:
  std::unique_ptr<window::HostedPage> adopt(std::shared_ptr<browser::PageNavigator> page, PageCallbacks callbacks,
                                            browser::FormResubmission resubmission,
                                            browser::PageMadeFor madeFor) override;

 private:
  // The page menu's marks for new windows count on this clock.
  base::SystemClock clock_;
};

}  // namespace velmora::pages
