#pragma once

#include <chrono>

#include "shell/base/Clock.hpp"
#include "shell/pages/PageHosting.hpp"
#include "shell/pages/WebViewFactory.hpp"

namespace velmora::pages {

// Hosts the model's web pages in a browser window: each adopted page keeps its web view's widget
// for the page area and a page observer that reports into the window's callbacks. The windows a
// page asks for are made by `views`, as views related to the asking page's.
class WebPageHosting final : public PageHosting {
 public:
  // A load that has not committed `loadTimeout` after it was asked for fails (see `PageObserver`).
  explicit WebPageHosting(WebViewFactory& views, std::chrono::milliseconds loadTimeout = std::chrono::seconds(60))
      : views_(views), loadTimeout_(loadTimeout) {}

  std::unique_ptr<HostedPage> adopt(std::shared_ptr<browser::PageNavigator> page, PageCallbacks callbacks,
                                    browser::FormResubmission resubmission, browser::PageMadeFor madeFor) override;
  void addStage(ViewStage& stage) override { views_.registry().addStage(stage); }
  void removeStage(ViewStage& stage) override { views_.registry().removeStage(stage); }

 private:
  WebViewFactory& views_;
  std::chrono::milliseconds loadTimeout_;
  // The page menu's marks for new windows count on this clock.
  base::SystemClock clock_;
};

}  // namespace velmora::pages
