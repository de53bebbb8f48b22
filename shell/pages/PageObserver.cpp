/*
 * Watches a WebKitWebView and turns its signals into page state reports and callbacks. The
 * constructor connects static functions that get the observer as their data; many of them lead to
 * pageState(), which reads the view afresh and hands the result to onChange. What a signal tells
 * only once, such as insecure content, is kept in a flag that has to be set before that report.
 * The observer also leaves its address on the view, where observing() finds it. Handlers, timers
 * and that entry hold a plain pointer to the observer, so the destructor has to undo them.
 */
#include "shell/pages/PageObserver.hpp"

#include <webkit/webkit.h>

#include <string>
#include <string_view>
#include <utility>

#include "shell/pages/PageAddressText.hpp"

namespace velmora::pages {

namespace {

// Where a web view keeps the observer that watches it, for the reports that reach the view's
// network session rather than the view.
constexpr const char* kObserverKey = "velmora-page-observer";

}  // namespace

// The engine's signals, forwarded to the observer.
struct PageObserver::Signals {
  // The data is the plain this given when the signal was connected, which holds only as long as
  // the destructor disconnects the handlers.
  static PageObserver* self(gpointer data) { return static_cast<PageObserver*>(data); }

  static void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) { self(data)->onLoadChanged(event); }
  static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent event, char* uri, GError* error, gpointer data) {
    self(data)->loadFailed(event, uri, error);
    return TRUE;  // our own error page, never the engine's
  }
  static gboolean tlsFailed(WebKitWebView*, char* uri, GTlsCertificate* certificate, GTlsCertificateFlags errors,
                            gpointer data) {
    // The signal only lends the certificate; the true passed to Glib::wrap takes a reference of
    // its own, so the trust record can be kept after the handler returns.
    self(data)->tlsFailed(
        uri, browser::ServerTrust{certificate != nullptr ? Glib::wrap(certificate, true) : nullptr, errors});
    return TRUE;
  }
  static void uriChanged(GObject*, GParamSpec*, gpointer data) {
    PageObserver* observer = self(data);
    WebKitWebView* view = observer->view_.get();
    // An address that changes with no load under way comes from a move within the page, such as a
    // fragment or history.pushState. During a load the change goes out through pageState() alone.
    if (!webkit_web_view_is_loading(view)) {
      if (auto url = parsedAddress(webkit_web_view_get_uri(view)); url && observer->callbacks_.onAddressChange)
        observer->callbacks_.onAddressChange(*url);
    }
    observer->pageState();
  }
  static void stateChanged(GObject*, GParamSpec*, gpointer data) { self(data)->pageState(); }
  static void titleChanged(GObject*, GParamSpec*, gpointer data) { self(data)->titleChanged(); }
  static void loadingChanged(GObject*, GParamSpec*, gpointer data) { self(data)->loadingChanged(); }
  static void historyChanged(WebKitBackForwardList*, WebKitBackForwardListItem*, gpointer, gpointer data) {
    self(data)->pageState();
  }
  static void insecureContent(WebKitWebView*, WebKitInsecureContentEvent, gpointer data) {
    // Set before the report, because pageState() reads the flag through hasOnlySecureContent().
    self(data)->insecureContent_ = true;
    self(data)->pageState();
  }
  static void processTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
    PageObserver* observer = self(data);
    observer->processEnded_ = true;
    observer->stopTimer();
    // The engine never says that a page whose web process ended left full screen: it has.
    if (std::exchange(observer->fullScreen_, false) && observer->callbacks_.onFullScreen)
      observer->callbacks_.onFullScreen(false);
    if (observer->callbacks_.onProcessEnd) observer->callbacks_.onProcessEnd();
  }
  static gboolean enterFullScreen(WebKitWebView*, gpointer data) {
    self(data)->fullScreen_ = true;
    if (self(data)->callbacks_.onFullScreen) self(data)->callbacks_.onFullScreen(true);
    // FALSE lets the engine carry on and enter full screen itself; TRUE would stop it.
    return FALSE;
  }
  static gboolean leaveFullScreen(WebKitWebView*, gpointer data) {
    self(data)->fullScreen_ = false;
    if (self(data)->callbacks_.onFullScreen) self(data)->callbacks_.onFullScreen(false);
    return FALSE;
  }
  static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                               gpointer data) {
    // TRUE tells the engine that the decision is taken care of here; FALSE leaves it to the
    // engine's default.
    return self(data)->decide(decision, type) ? TRUE : FALSE;
  }
  static gboolean authenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer data) {
    // FALSE hands the request back to the engine's own way of authenticating.
    return self(data)->authenticate(request) ? TRUE : FALSE;
  }
};

PageObserver::PageObserver(WebViewRef view, PageCallbacks callbacks, browser::FormResubmission resubmission,
                           std::chrono::milliseconds loadTimeout, UserGestures* gestures)
    : view_(std::move(view)), callbacks_(std::move(callbacks)), loadTimeout_(loadTimeout), gestures_(gestures) {
  WebKitWebView* v = view_.get();
  auto connect = [&](gpointer instance, const char* signal, GCallback callback) {
    // The ids are kept for the destructor. This list is disconnected from the view, so only
    // signals of the view itself may go into it.
    handlers_.push_back(g_signal_connect(instance, signal, callback, this));
  };
  connect(v, "load-changed", G_CALLBACK(&Signals::loadChanged));
  connect(v, "load-failed", G_CALLBACK(&Signals::loadFailed));
  connect(v, "load-failed-with-tls-errors", G_CALLBACK(&Signals::tlsFailed));
  connect(v, "notify::uri", G_CALLBACK(&Signals::uriChanged));
  connect(v, "notify::title", G_CALLBACK(&Signals::titleChanged));
  connect(v, "notify::is-loading", G_CALLBACK(&Signals::loadingChanged));
  connect(v, "notify::estimated-load-progress", G_CALLBACK(&Signals::stateChanged));
  connect(v, "insecure-content-detected", G_CALLBACK(&Signals::insecureContent));
  connect(v, "web-process-terminated", G_CALLBACK(&Signals::processTerminated));
  connect(v, "enter-fullscreen", G_CALLBACK(&Signals::enterFullScreen));
  connect(v, "leave-fullscreen", G_CALLBACK(&Signals::leaveFullScreen));
  connect(v, "decide-policy", G_CALLBACK(&Signals::decidePolicy));
  connect(v, "authenticate", G_CALLBACK(&Signals::authenticate));
  // Kept apart from handlers_ because it belongs to the back-forward list, another object, and
  // must be disconnected from that one.
  historyHandler_ =
      g_signal_connect(webkit_web_view_get_back_forward_list(v), "changed", G_CALLBACK(&Signals::historyChanged), this);
  g_object_set_data(G_OBJECT(v), kObserverKey, this);
  // Gives a first report from within the constructor, so onChange can run before the observer's
  // maker has it in hand.
  pageState();
  cancelsFormResubmission = resubmission == browser::FormResubmission::cancelsFirst;
}

PageObserver::~PageObserver() {
  stopTimer();
  // A title report still waiting would call into this object after its end, as its timer holds a
  // plain pointer.
  if (titleReport_ != 0) g_source_remove(titleReport_);
  cancelReopening();
  cancelDropCheck();
  WebKitWebView* v = view_.get();
  for (unsigned long id : handlers_) g_signal_handler_disconnect(v, id);
  g_signal_handler_disconnect(webkit_web_view_get_back_forward_list(v), historyHandler_);
  // The entry is cleared only while it names this observer; another one made for the same view may
  // have put itself there since.
  if (g_object_get_data(G_OBJECT(v), kObserverKey) == this) g_object_set_data(G_OBJECT(v), kObserverKey, nullptr);
}

void PageObserver::pageFullScreen(bool standing) {
  // The exchange returns the former value, so the callback runs only on a change: two calls with
  // true in a row report once.
  if (std::exchange(fullScreen_, standing) != standing && callbacks_.onFullScreen) callbacks_.onFullScreen(standing);
}

// Null when no observer watches the view.
PageObserver* PageObserver::observing(WebKitWebView* view) {
  return static_cast<PageObserver*>(g_object_get_data(G_OBJECT(view), kObserverKey));
}

bool PageObserver::hasOnlySecureContent() const {
  WebKitWebView* view = view_.get();
  const std::optional<browser::Url> url = parsedAddress(webkit_web_view_get_uri(view));
  // A missing address, a scheme other than https in any letter case, or insecure content seen
  // rules the page out before the certificate is looked at.
  if (!url || lowerAscii(url->scheme()) != "https" || insecureContent_) return false;
  GTlsCertificate* certificate = nullptr;
  GTlsCertificateFlags errors = static_cast<GTlsCertificateFlags>(0);
  // Without TLS details the call returns false, so such a page does not count as secure; a
  // certificate with any error flag does not either.
  return webkit_web_view_get_tls_info(view, &certificate, &errors) && errors == 0;
}

// Limits how often title changes are reported: the first goes out at once, and one that comes too
// soon after the last report waits for a timer. Changes during the wait are covered by that single
// report.
void PageObserver::titleChanged() {
  // A report is due already: it reads the latest title.
  if (titleReport_ != 0) return;
  const std::int64_t now = g_get_monotonic_time();
  // The interval is turned into microseconds, the unit of g_get_monotonic_time().
  const std::int64_t next = lastTitleReport_ + std::chrono::microseconds(kTitleInterval).count();
  if (lastTitleReport_ == 0 || now >= next) {
    lastTitleReport_ = now;
    pageState();
    return;
  }
  titleReport_ = g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>((next - now + 999) / 1000),
      [](gpointer data) {
        auto* observer = static_cast<PageObserver*>(data);
        // The source ends with this run, so its id is cleared first. Left standing, it would hold
        // back later title changes and make the destructor remove a source that is gone.
        observer->titleReport_ = 0;
        observer->lastTitleReport_ = g_get_monotonic_time();
        observer->pageState();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

// Builds the state from the view, sends it to onChange and returns it. Each call reports, even
// when nothing has changed.
browser::PageState PageObserver::pageState() {
  WebKitWebView* view = view_.get();
  const char* uri = webkit_web_view_get_uri(view);
  // The empty page the engine put in place of an address on a refused port is no page of the tab:
  // the address asked for stands in its place, uncommitted, with no history entry of its own.
  const bool refusedPort = refusedPortUri_ && uri != nullptr && std::string_view(uri) == "about:blank";
  // On its way to that empty page, before the commit tells the refusal, the view's address is
  // nothing and then the empty page's while a web address is in flight: neither is an address of
  // the tab, and the page before would show in between. The address asked for stands until then.
  const bool refusalOnItsWay = !refusedPort && loadBegun_ && !loadCommitted_ && provisionalUri_ &&
                               isWebAddress(*provisionalUri_) &&
                               (uri == nullptr || *uri == '\0' || std::string_view(uri) == "about:blank");
  const std::optional<browser::Url> current = refusedPort       ? parsedAddress(refusedPortUri_->c_str())
                                              : refusalOnItsWay ? parsedAddress(provisionalUri_->c_str())
                                                                : parsedAddress(uri);
  // During a load committedUrl_ is left as it is here. A refused port clears it, so the state then
  // shows no committed page.
  if (!webkit_web_view_is_loading(view)) committedUrl_ = refusedPort ? std::nullopt : current;
  browser::PageState state;
  state.url = current;
  // With no address of its own to show, the state falls back on the current history entry. Only
  // state.url changes; the provisional test below still compares current.
  if (!state.url) {
    if (WebKitBackForwardListItem* item =
            webkit_back_forward_list_get_current_item(webkit_web_view_get_back_forward_list(view)))
      state.url = parsedAddress(webkit_back_forward_list_item_get_uri(item));
  }
  if (const char* title = webkit_web_view_get_title(view)) state.title = std::string(title);
  state.canGoBack = webkit_web_view_can_go_back(view);
  state.canGoForward = webkit_web_view_can_go_forward(view);
  // A load stopped before it started does not count, though the engine may still call it loading.
  // A reopening that is due counts as loading before the engine has begun it.
  state.isLoading = (webkit_web_view_is_loading(view) && !stoppedBeforeStart_) || reopenSource_ != 0;
  state.progress = webkit_web_view_get_estimated_load_progress(view);
  // While the view shows address B and committedUrl_ still holds A, the state is provisional; once
  // the two are equal it no longer is.
  state.isProvisional = current != committedUrl_;
  state.hasOnlySecureContent = hasOnlySecureContent();
  state.hasCommittedPage = committedUrl_.has_value();
  if (callbacks_.onChange) callbacks_.onChange(state);
  return state;
}

}  // namespace velmora::pages
