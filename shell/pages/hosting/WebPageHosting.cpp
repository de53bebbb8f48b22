#include "shell/pages/hosting/WebPageHosting.hpp"

#include <webkit/webkit.h>

#include "shell/pages/PageSessionState.hpp"
#include "shell/pages/PageSnapshot.hpp"
#include "shell/pages/WebPage.hpp"

namespace velmora::pages {
namespace {

class HostedWebPage final : public window::HostedPage {
 public:
  HostedWebPage(std::shared_ptr<browser::PageNavigator> page, WebViewRef view, PageCallbacks callbacks,
                browser::FormResubmission resubmission, browser::PageMadeFor madeFor, const base::Clock& clock)
      : page_(std::move(page)),
        view_(view),
        widget_(Glib::wrap(view.widget())),
        requests_(view, callbacks.requests, madeFor, clock),
        observer_(view, std::move(callbacks), resubmission) {
    widget_->set_hexpand(true);
    widget_->set_vexpand(true);
    if (WebPage* web = WebPage::of(page_.get())) web->afterStop = [this] { observer_.loadStopped(); };
  }
  ~HostedWebPage() override {
    if (WebPage* web = WebPage::of(page_.get())) web->afterStop = nullptr;
  }
  HostedWebPage(const HostedWebPage&) = delete;
  HostedWebPage& operator=(const HostedWebPage&) = delete;

  Gtk::Widget& widget() override { return *widget_; }

  std::optional<browser::Bytes> interactionState() const override { return sessionStateOf(view_.get()); }

  void restoreInteractionState(const browser::Bytes& kept) override { restoreSessionState(view_.get(), kept); }

  base::Task<std::optional<browser::Bytes>> snapshot() override {
    // The view is held by the task, so a page dropped meanwhile still answers.
    WebViewRef view = view_;
    auto picture = co_await pageSnapshot(view);
    co_return picture;
  }

  void stopForRemoval() override {
    webkit_web_view_stop_loading(view_.get());
    observer_.loadStopped();
    if (widget_->get_parent() != nullptr) widget_->unparent();
  }

  void pauseContentBlockers() override {
    observer_.contentBlockersPaused = true;
    webkit_user_content_manager_remove_all_filters(webkit_web_view_get_user_content_manager(view_.get()));
  }

  void resumeContentBlockers() override { observer_.resumeContentBlockers(); }

 private:
  // The model's navigator keeps the web view; the hosted page keeps the navigator while it shows.
  std::shared_ptr<browser::PageNavigator> page_;
  WebViewRef view_;
  Gtk::Widget* widget_;
  PageRequests requests_;
  PageObserver observer_;
};

}  // namespace

std::unique_ptr<window::HostedPage> WebPageHosting::adopt(std::shared_ptr<browser::PageNavigator> page,
                                                          PageCallbacks callbacks,
                                                          browser::FormResubmission resubmission,
                                                          browser::PageMadeFor madeFor) {
  WebPage* web = WebPage::of(page.get());
  if (web == nullptr) return nullptr;
  return std::make_unique<HostedWebPage>(std::move(page), web->view(), std::move(callbacks), resubmission, madeFor,
                                         clock_);
}

}  // namespace velmora::pages
