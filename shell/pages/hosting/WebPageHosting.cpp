#include "shell/pages/hosting/WebPageHosting.hpp"

#include <webkit/webkit.h>

#include <optional>
#include <utility>

#include "shell/base/Lifetime.hpp"
#include "shell/pages/PageSessionState.hpp"
#include "shell/pages/PageSnapshot.hpp"
#include "shell/pages/WebPage.hpp"
#include "shell/pages/hosting/FullScreenStages.hpp"
#include "shell/pages/privacy/ManagerRuleTarget.hpp"

namespace velmora::pages {
namespace {

class HostedWebPage final : public HostedPage {
 public:
  HostedWebPage(std::shared_ptr<browser::PageNavigator> page, WebViewRef view, PageCallbacks callbacks,
                browser::FormResubmission resubmission, browser::PageMadeFor madeFor, const base::Clock& clock,
                WebViewFactory& views, std::chrono::milliseconds loadTimeout)
      : page_(std::move(page)),
        views_(views),
        view_(view),
        widget_(Glib::wrap(view.widget())),
        gestures_(view.widget()),
        requests_(view, withLeaveQuestions(callbacks.requests), madeFor, clock, &views, &gestures_),
        onMenuOpen_(callbacks.onMenuOpen),
        onMenuClose_(callbacks.onMenuClose),
        observer_(view, std::move(callbacks), resubmission, loadTimeout, &gestures_) {
    widget_->set_hexpand(true);
    widget_->set_vexpand(true);
    menuHandlers_[0] = g_signal_connect(view_.get(), "context-menu", G_CALLBACK(&HostedWebPage::menuOpening), this);
    menuHandlers_[1] =
        g_signal_connect(view_.get(), "context-menu-dismissed", G_CALLBACK(&HostedWebPage::menuClosed), this);
    if (WebPage* web = WebPage::of(page_.get())) {
      web->afterStop = [this] { observer_.loadStopped(); };
      web->afterAsk = [this](AskedLoad asked, WebKitBackForwardListItem* entry) { observer_.loadAsked(asked, entry); };
    }
  }
  ~HostedWebPage() override {
    lifetime_.reset();
    endPageDialog();
    // The engine goes on reaching for a view once in full screen after it is gone (see ViewRegistry).
    if (fullScreen_.everInFullScreen())
      views_.registry().letGoAfterFullScreen(view_,
                                             fullScreen_.inFullScreen() ? FullScreenNow::yes : FullScreenNow::no);
    for (unsigned long handler : menuHandlers_) g_signal_handler_disconnect(view_.get(), handler);
    if (WebPage* web = WebPage::of(page_.get())) {
      web->afterStop = nullptr;
      web->afterAsk = nullptr;
    }
  }
  HostedWebPage(const HostedWebPage&) = delete;
  HostedWebPage& operator=(const HostedWebPage&) = delete;

  Gtk::Widget& widget() override { return *widget_; }

  std::optional<browser::Bytes> interactionState() const override { return sessionStateOf(view_.get()); }

  base::Task<std::optional<browser::Bytes>> snapshot() override {
    // The view is held by the task, so a page dropped meanwhile still answers.
    WebViewRef view = view_;
    auto picture = co_await pageSnapshot(view);
    co_return picture;
  }

  void stopForRemoval() override {
    endPageDialog();
    leaveFullScreen();
    webkit_web_view_stop_loading(view_.get());
    observer_.loadStopped();
    if (widget_->get_parent() != nullptr) widget_->unparent();
  }

  void pauseContentBlockers() override {
    observer_.contentBlockersPaused = true;
    ManagerRuleTarget::pause(view_.get());
  }

  void resumeContentBlockers() override { observer_.resumeContentBlockers(); }

  void markMenuWindow(MenuWindow purpose) override { requests_.markMenuWindow(purpose); }

  base::Task<SaveResult> save(std::filesystem::path file) override {
    // The task holds the view, so a page dropped meanwhile is still saved.
    WebViewRef view = view_;
    const SaveResult result = co_await savePage(view, std::move(file));
    co_return result;
  }

  base::Task<PrintResult> print(std::string title, Gtk::Window& parent, Glib::RefPtr<Gtk::PrintSettings> preset,
                                PrintHold hold, std::function<void(Gtk::Window&)> shown) override {
    WebViewRef view = view_;
    if (preset) {
      const PrintResult printed = co_await printPageWith(view, preset->gobj());
      co_return printed;
    }
    if (hold == PrintHold::window) {
      const PrintResult result = co_await printPage(view, std::move(title), parent.gobj());
      co_return result;
    }
    // The page's own dialog leaves the window free and goes with the page (see stopForRemoval).
    auto dialog = std::make_shared<PrintDialog>();
    pageDialog_ = dialog;
    std::function<void(GtkWindow*)> opened = [shown = std::move(shown)](GtkWindow* window) {
      gtk_window_set_modal(window, FALSE);
      if (shown) shown(*Glib::wrap(window));
    };
    const PrintResult result = co_await printPage(view, std::move(title), parent.gobj(), dialog, std::move(opened));
    co_return result;
  }

  void endFind() override {
    if (WebPage* web = WebPage::of(page_.get())) web->endFind();
  }

  void showInspector() override {
    WebKitWebView* view = view_.get();
    if (!webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(view))) return;
    webkit_web_inspector_show(webkit_web_view_get_inspector(view));
  }

 private:
  void leaveFullScreen() override { fullScreen_.leave(); }
  // The page's "leave this page?" question holds up the load it is about, and its time limit.
  // The question may be answered after the page is gone.
  PageRequestCallbacks withLeaveQuestions(PageRequestCallbacks callbacks) {
    std::weak_ptr<const void> alive = lifetime_->token();
    callbacks.onLeaveAsked = [this, alive] {
      if (!alive.expired()) observer_.questionAsked();
    };
    callbacks.onLeaveAnswered = [this, alive] {
      if (!alive.expired()) observer_.questionAnswered();
    };
    return callbacks;
  }
  // A print dialog the page asked for ends with the page.
  void endPageDialog() {
    if (auto dialog = pageDialog_.lock()) dialog->cancel();
  }
  // The engine's menu is reworked by the window before it shows; the menu shows either way.
  static gboolean menuOpening(WebKitWebView*, WebKitContextMenu* menu, WebKitHitTestResult* hit, HostedWebPage* self) {
    if (self->onMenuOpen_) self->onMenuOpen_(PageMenuOpening{menu, hit, self->view_});
    return FALSE;
  }
  static void menuClosed(WebKitWebView*, HostedWebPage* self) {
    if (self->onMenuClose_) self->onMenuClose_();
  }

  // The model's navigator keeps the web view; the hosted page keeps the navigator while it shows.
  std::shared_ptr<browser::PageNavigator> page_;
  WebViewFactory& views_;
  // Let go first when the page goes, so that no late answer reaches the observer.
  std::optional<base::Lifetime> lifetime_{std::in_place};
  WebViewRef view_;
  Gtk::Widget* widget_;
  // The user's presses on the page, which its new windows and links to other programs need.
  UserGestures gestures_;
  PageRequests requests_;
  decltype(PageCallbacks::onMenuOpen) onMenuOpen_;
  decltype(PageCallbacks::onMenuClose) onMenuClose_;
  unsigned long menuHandlers_[2] = {0, 0};
  PageObserver observer_;
  // The print dialog the page asked for, while it shows.
  std::weak_ptr<PrintDialog> pageDialog_;
  // After the observer, which reports the engine's word first.
  FullScreenStages fullScreen_{view_, [this](bool standing) { observer_.pageFullScreen(standing); }};
};

}  // namespace

std::unique_ptr<HostedPage> WebPageHosting::adopt(std::shared_ptr<browser::PageNavigator> page, PageCallbacks callbacks,
                                                  browser::FormResubmission resubmission,
                                                  browser::PageMadeFor madeFor) {
  WebPage* web = WebPage::of(page.get());
  if (web == nullptr) return nullptr;
  return std::make_unique<HostedWebPage>(std::move(page), web->view(), std::move(callbacks), resubmission, madeFor,
                                         clock_, views_, loadTimeout_);
}

}  // namespace velmora::pages
