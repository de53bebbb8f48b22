#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "shell/browser/PageFactory.hpp"
#include "shell/browser/PageNavigator.hpp"
#include "shell/pages/AskedLoad.hpp"
#include "shell/pages/WebViewFactory.hpp"
#include "shell/pages/WebViewRef.hpp"

typedef struct _WebKitBackForwardListItem WebKitBackForwardListItem;

namespace velmora::pages {

// A tab's page over one web view: how the browser model drives it (open, history, reload, zoom,
// find and the match count). Find runs through the engine's find controller, one search at a
// time: a newer search supersedes an older one, which answers not found. The count runs the
// resource script find/count.js in a script world of its own, apart from the page's scripts.
class WebPage : public browser::PageNavigator {
 public:
  explicit WebPage(WebViewRef view);
  ~WebPage() override;
  WebPage(const WebPage&) = delete;
  WebPage& operator=(const WebPage&) = delete;

  // The web page behind a navigator the model holds; none for any other kind of page.
  static WebPage* of(browser::PageNavigator* page) { return dynamic_cast<WebPage*>(page); }

  const WebViewRef& view() const { return view_; }

  // A file address is loaded as it is (file pages read no other file); any other address too, and
  // its observer fails it when it has not committed within its time limit.
  void open(const browser::Url& url) override;
  void back() override;
  void forward() override;
  // Without a committed address (a restored page), goes to the history's current item.
  void reload() override;
  void stop() override;
  // Runs after every stop, once the view was told to stop (the hosting's page observer).
  std::function<void()> afterStop;
  // Runs after every load this page asks of its view (open, reload, back, forward), with what was
  // asked and the history entry it goes to (none for an address opened or reloaded): the hosting's
  // page observer starts the load's time limit, also when the view already says it is loading.
  std::function<void(AskedLoad, WebKitBackForwardListItem*)> afterAsk;
  base::Task<bool> find(std::string words, browser::FindDirection direction) override;
  base::Task<std::optional<browser::MatchCount>> countMatches(std::string words, int limit) override;
  // The find bar closed: the engine stops marking the matches, and the next find starts afresh.
  void endFind();
  void setZoom(double level) override;
  // Puts back the engine's serialised session state and goes to its current item
  // (PageSessionState.cpp).
  bool restoreState(const browser::Bytes& state) override;
  // WebKitGTK has no pinch magnification apart from the zoom.
  void resetMagnification() override {}
  bool isMagnified() const override { return false; }
  // Read from the web view's capture and audio states (PageMediaState.cpp).
  std::optional<browser::PageMedia> media() const override;
  // Asks the page's media elements in a script world of our own (PageMediaState.cpp).
  base::Task<std::optional<browser::MediaPlayback>> mediaPlayback() override;
  // Whether the engine's inspector is open over this page.
  bool inspectorShown() const;

 private:
  struct Search;
  WebViewRef view_;
  std::shared_ptr<Search> search_;
  std::string lastWords_;
  unsigned long foundHandler_ = 0;
  unsigned long failedHandler_ = 0;
};

// Makes the browser model's pages: each a WebPage over a new web view of the login group.
class WebPageFactory : public browser::PageFactory {
 public:
  explicit WebPageFactory(WebViewFactory& views) : views_(views) {}
  std::shared_ptr<browser::PageNavigator> makePage(const LoginGroup& group) override {
    return std::make_shared<WebPage>(views_.makeWebView(group));
  }

 private:
  WebViewFactory& views_;
};

}  // namespace velmora::pages
