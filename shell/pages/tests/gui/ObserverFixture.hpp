#pragma once

#include <webkit/webkit.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/pages/PageObserver.hpp"
#include "shell/pages/tests/gui/PagesGuiTest.hpp"

namespace velmora::pages::testing {

// Everything a page reported, in order, as short words ("commit", "end:finished", "failure:…").
struct Reports {
  std::vector<std::string> events;
  std::vector<browser::PageState> states;
  std::vector<PageFailure> failures;
  std::vector<std::pair<std::string, OpenBehind>> openedLinks;
  std::vector<WelcomeAction> welcomeActions;
  std::vector<std::shared_ptr<browser::PageDialog>> signIns;
  // The addresses of the downloads the view's session started, and how many the observer reported.
  std::vector<std::string> downloads;
  int downloadReports = 0;
  int resendQuestions = 0;

  bool ended() const {
    for (const std::string& e : events)
      if (e.starts_with("end:")) return true;
    return false;
  }
  int count(const std::string& event) const {
    return static_cast<int>(std::count(events.begin(), events.end(), event));
  }
};

inline const char* endName(LoadEnd end) {
  switch (end) {
    case LoadEnd::finished:
      return "end:finished";
    case LoadEnd::failed:
      return "end:failed";
    case LoadEnd::stopped:
      return "end:stopped";
  }
  return "";
}

inline PageCallbacks recordInto(Reports& r) {
  PageCallbacks callbacks;
  callbacks.onChange = [&r](const browser::PageState& state) { r.states.push_back(state); };
  callbacks.onCommit = [&r] { r.events.push_back("commit"); };
  callbacks.onLoadEnd = [&r](LoadEnd end) { r.events.push_back(endName(end)); };
  callbacks.onFailure = [&r](const PageFailure& failure) {
    r.events.push_back("failure");
    r.failures.push_back(failure);
  };
  callbacks.onProcessEnd = [&r] { r.events.push_back("process-end"); };
  callbacks.onResend = [&r]() -> base::Task<bool> {
    ++r.resendQuestions;
    co_return false;
  };
  callbacks.onOpenLink = [&r](const browser::Url& url, OpenBehind behind) {
    r.openedLinks.emplace_back(url.text(), behind);
  };
  callbacks.onWelcomeAction = [&r](WelcomeAction action) { r.welcomeActions.push_back(action); };
  callbacks.onSignIn = [&r](std::shared_ptr<browser::PageDialog> dialog) { r.signIns.push_back(std::move(dialog)); };
  callbacks.onDownload = [&r](bool) { ++r.downloadReports; };
  return callbacks;
}

class PageObserverTest : public PagesGuiTest {
 protected:
  void SetUp() override {
    PagesGuiTest::SetUp();
    view = factory->makeWebView(LoginGroup::shared());
    window = std::make_unique<PageWindow>(view);
  }
  void TearDown() override {
    if (downloadHandler != 0)
      g_signal_handler_disconnect(webkit_web_view_get_network_session(view.get()), downloadHandler);
    PagesGuiTest::TearDown();
  }
  // Observes the view; the downloads its session starts are recorded and cancelled, in place of a
  // downloads list.
  void observe(browser::FormResubmission resubmission = browser::FormResubmission::asks,
               std::chrono::milliseconds timeout = std::chrono::seconds(60)) {
    observer = std::make_unique<PageObserver>(view, recordInto(reports), resubmission, timeout);
    if (downloadHandler != 0) return;
    downloadHandler =
        g_signal_connect(webkit_web_view_get_network_session(view.get()), "download-started",
                         G_CALLBACK(+[](WebKitNetworkSession*, WebKitDownload* download, gpointer data) {
                           WebKitURIRequest* request = webkit_download_get_request(download);
                           static_cast<Reports*>(data)->downloads.push_back(webkit_uri_request_get_uri(request));
                           webkit_download_cancel(download);
                         }),
                         &reports);
  }
  // Loads and waits for the load's end as the observer reports it.
  void loadAndWaitForEnd(const std::string& uri) {
    reports.events.clear();
    webkit_web_view_load_uri(view.get(), uri.c_str());
    ASSERT_TRUE(testsupport::spinUntil([&] { return reports.ended(); }, 40s)) << uri;
    testsupport::spinFor(100ms);  // a stray "finished" after a failure would arrive now
  }
  // Runs a script as the user's own action (scripts the test runs count as a user gesture).
  void click(const std::string& id, const std::string& modifiers = "") {
    evaluate(view.get(), "document.getElementById('" + id +
                             "').dispatchEvent(new MouseEvent('click', {bubbles: true, cancelable: true" + modifiers +
                             "})); 'ok'");
  }

  WebViewRef view;
  std::unique_ptr<PageWindow> window;
  Reports reports;
  std::unique_ptr<PageObserver> observer;
  gulong downloadHandler = 0;
};

}  // namespace velmora::pages::testing
