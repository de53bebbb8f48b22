#include "shell/pages/PageObserver.hpp"

#include <webkit/webkit.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "shell/base/Log.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/pages/FormResend.hpp"
#include "shell/pages/privacy/ManagerRuleTarget.hpp"

namespace velmora::pages {

namespace vi = velmora_interface;

namespace {

// WebKitGTK refuses a web address on a restricted port without a failure: the load commits an
// empty page in its place. That is the engine's restricted-port failure, reported as such.
bool refusedForItsPort(const std::optional<std::string>& asked, const char* committed) {
  if (!asked || committed == nullptr || std::string_view(committed) != "about:blank") return false;
  return asked->starts_with("http://") || asked->starts_with("https://");
}

NavigationKind navigationKind(WebKitNavigationType type) {
  switch (type) {
    case WEBKIT_NAVIGATION_TYPE_LINK_CLICKED:
      return NavigationKind::linkClicked;
    case WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED:
      return NavigationKind::formSubmitted;
    case WEBKIT_NAVIGATION_TYPE_BACK_FORWARD:
      return NavigationKind::backForward;
    case WEBKIT_NAVIGATION_TYPE_RELOAD:
      return NavigationKind::reload;
    case WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED:
      return NavigationKind::formResubmitted;
    case WEBKIT_NAVIGATION_TYPE_OTHER:
      break;
  }
  return NavigationKind::other;
}

// Where a web view keeps the observer that watches it, for the reports that reach the view's
// network session rather than the view.
constexpr const char* kObserverKey = "velmora-page-observer";

std::optional<browser::Url> parsed(const char* text) {
  if (text == nullptr || *text == '\0') return std::nullopt;
  return browser::Url::parse(text);
}

std::uint16_t clampPort(std::int64_t port) {
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(port, 0, 65535));
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return g_ascii_tolower(c); });
  return text;
}

// The top-level page's origin: WebKitGTK names no source frame, so a request is taken to come from
// the page the user sees.
browser::SecurityOrigin originOf(const std::optional<browser::Url>& url) {
  if (!url) return {};
  return browser::SecurityOrigin{lower(url->scheme()), url->host().value_or(""), url->port().value_or(0)};
}

}  // namespace

// A policy decision held while a task waits for the user. Whatever ends the wait, the page gets an
// answer: a decision dropped unanswered is ignored.
class HeldDecision {
 public:
  explicit HeldDecision(WebKitPolicyDecision* decision) : decision_(WEBKIT_POLICY_DECISION(g_object_ref(decision))) {}
  HeldDecision(const HeldDecision&) = delete;
  HeldDecision& operator=(const HeldDecision&) = delete;
  ~HeldDecision() {
    if (!answered_) webkit_policy_decision_ignore(decision_);
    g_object_unref(decision_);
  }
  void answer(bool use) {
    answered_ = true;
    use ? webkit_policy_decision_use(decision_) : webkit_policy_decision_ignore(decision_);
  }

 private:
  WebKitPolicyDecision* decision_;
  bool answered_ = false;
};

namespace {

// A sign-in challenge held while its question is on screen. Answered once; a challenge whose
// question is dropped, or whose load went away, goes on without a credential.
class HeldChallenge {
 public:
  explicit HeldChallenge(WebKitAuthenticationRequest* request)
      : request_(WEBKIT_AUTHENTICATION_REQUEST(g_object_ref(request))) {
    cancelled_ = g_signal_connect(request_, "cancelled", G_CALLBACK(+[](WebKitAuthenticationRequest*, gpointer self) {
                                    static_cast<HeldChallenge*>(self)->answered_ = true;
                                  }),
                                  this);
  }
  HeldChallenge(const HeldChallenge&) = delete;
  HeldChallenge& operator=(const HeldChallenge&) = delete;
  ~HeldChallenge() {
    answer(nullptr);
    g_signal_handler_disconnect(request_, cancelled_);
    g_object_unref(request_);
  }
  void answer(WebKitCredential* credential) {
    if (answered_) return;
    answered_ = true;
    webkit_authentication_request_authenticate(request_, credential);
  }

 private:
  WebKitAuthenticationRequest* request_;
  gulong cancelled_ = 0;
  bool answered_ = false;
};

// The platform's default handling of a sign-in nobody is asked for.
void answerByDefault(WebKitAuthenticationRequest* request) {
  WebKitCredential* kept = webkit_authentication_request_is_retry(request)
                               ? nullptr
                               : webkit_authentication_request_get_proposed_credential(request);
  webkit_authentication_request_authenticate(request, kept);
  if (kept != nullptr) webkit_credential_free(kept);
}

vi::ChallengeMethod challengeMethod(WebKitAuthenticationScheme scheme) {
  switch (scheme) {
    case WEBKIT_AUTHENTICATION_SCHEME_HTTP_BASIC:
      return vi::ChallengeMethod::basic;
    case WEBKIT_AUTHENTICATION_SCHEME_HTTP_DIGEST:
      return vi::ChallengeMethod::digest;
    case WEBKIT_AUTHENTICATION_SCHEME_NTLM:
      return vi::ChallengeMethod::ntlm;
    default:
      return vi::ChallengeMethod::other;
  }
}

}  // namespace

// The engine's signals, forwarded to the observer.
struct PageObserver::Signals {
  static PageObserver* self(gpointer data) { return static_cast<PageObserver*>(data); }

  static void loadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) { self(data)->onLoadChanged(event); }
  static gboolean loadFailed(WebKitWebView*, WebKitLoadEvent event, char* uri, GError* error, gpointer data) {
    PageObserver* observer = self(data);
    observer->stopTimer();
    observer->cancelDropCheck();
    // A failure already reported for this load (a certificate failure) is not reported twice.
    if (observer->loadFailed_) return TRUE;
    observer->loadFailed_ = true;
    // The engine cancels a web server's redirect to an internal page, without asking; a new tab
    // whose first load it was has nothing to show.
    if (event != WEBKIT_LOAD_COMMITTED && !observer->hasCommitted_ &&
        g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) && uri != nullptr && parsed(uri) &&
        lower(parsed(uri)->scheme()) == internalScheme && observer->callbacks_.onFirstLoadRefused) {
      log::pages.info("The engine refused a redirect to an internal page");
      observer->callbacks_.onFirstLoadRefused();
    }
    if (event != WEBKIT_LOAD_COMMITTED &&
        observer->handledDroppedConnection(error, uri != nullptr ? std::optional<std::string>(uri) : std::nullopt))
      return TRUE;
    const LoadError translated = observer->processEnded_ ? processEndedError()
                                 : observer->timedOut_
                                     ? timedOutError()
                                     : translateLoadError(g_quark_to_string(error->domain), error->code);
    if (event == WEBKIT_LOAD_COMMITTED) {
      observer->failAfterCommit(translated);
    } else {
      observer->failProvisional(translated, uri != nullptr ? std::optional<std::string>(uri) : std::nullopt,
                                std::nullopt);
    }
    return TRUE;  // our own error page, never the engine's
  }
  static gboolean tlsFailed(WebKitWebView*, char* uri, GTlsCertificate* certificate, GTlsCertificateFlags errors,
                            gpointer data) {
    PageObserver* observer = self(data);
    observer->stopTimer();
    if (observer->loadFailed_) return TRUE;
    observer->loadFailed_ = true;
    browser::ServerTrust trust{certificate != nullptr ? Glib::wrap(certificate, true) : nullptr, errors};
    observer->failProvisional(translateCertificateFailure(errors),
                              uri != nullptr ? std::optional<std::string>(uri) : std::nullopt, std::move(trust));
    return TRUE;
  }
  static void uriChanged(GObject*, GParamSpec*, gpointer data) {
    PageObserver* observer = self(data);
    WebKitWebView* view = observer->view_.get();
    if (!webkit_web_view_is_loading(view)) {
      if (auto url = parsed(webkit_web_view_get_uri(view)); url && observer->callbacks_.onAddressChange)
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
    self(data)->insecureContent_ = true;
    self(data)->pageState();
  }
  static void processTerminated(WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
    PageObserver* observer = self(data);
    observer->processEnded_ = true;
    observer->stopTimer();
    if (observer->callbacks_.onProcessEnd) observer->callbacks_.onProcessEnd();
  }
  static gboolean enterFullScreen(WebKitWebView*, gpointer data) {
    if (self(data)->callbacks_.onFullScreen) self(data)->callbacks_.onFullScreen(true);
    return FALSE;
  }
  static gboolean leaveFullScreen(WebKitWebView*, gpointer data) {
    if (self(data)->callbacks_.onFullScreen) self(data)->callbacks_.onFullScreen(false);
    return FALSE;
  }
  static gboolean decidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                               gpointer data) {
    return self(data)->decide(decision, type) ? TRUE : FALSE;
  }
  static gboolean authenticate(WebKitWebView*, WebKitAuthenticationRequest* request, gpointer data) {
    return self(data)->authenticate(request) ? TRUE : FALSE;
  }
};

PageObserver::PageObserver(WebViewRef view, PageCallbacks callbacks, browser::FormResubmission resubmission,
                           std::chrono::milliseconds loadTimeout, UserGestures* gestures)
    : view_(std::move(view)), callbacks_(std::move(callbacks)), loadTimeout_(loadTimeout), gestures_(gestures) {
  WebKitWebView* v = view_.get();
  auto connect = [&](gpointer instance, const char* signal, GCallback callback) {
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
  historyHandler_ =
      g_signal_connect(webkit_web_view_get_back_forward_list(v), "changed", G_CALLBACK(&Signals::historyChanged), this);
  g_object_set_data(G_OBJECT(v), kObserverKey, this);
  pageState();
  cancelsFormResubmission = resubmission == browser::FormResubmission::cancelsFirst;
}

PageObserver::~PageObserver() {
  stopTimer();
  if (titleReport_ != 0) g_source_remove(titleReport_);
  cancelReopening();
  cancelDropCheck();
  WebKitWebView* v = view_.get();
  for (unsigned long id : handlers_) g_signal_handler_disconnect(v, id);
  g_signal_handler_disconnect(webkit_web_view_get_back_forward_list(v), historyHandler_);
  if (g_object_get_data(G_OBJECT(v), kObserverKey) == this) g_object_set_data(G_OBJECT(v), kObserverKey, nullptr);
}

PageObserver* PageObserver::observing(WebKitWebView* view) {
  return static_cast<PageObserver*>(g_object_get_data(G_OBJECT(view), kObserverKey));
}

std::optional<browser::Url> PageObserver::pageAddress() const {
  if (committedUrl_) return committedUrl_;
  return parsed(webkit_web_view_get_uri(view_.get()));
}

void PageObserver::downloadStarted() {
  if (callbacks_.onDownload) callbacks_.onDownload(hasCommitted_);
}

bool PageObserver::hasOnlySecureContent() const {
  WebKitWebView* view = view_.get();
  const std::optional<browser::Url> url = parsed(webkit_web_view_get_uri(view));
  if (!url || lower(url->scheme()) != "https" || insecureContent_) return false;
  GTlsCertificate* certificate = nullptr;
  GTlsCertificateFlags errors = static_cast<GTlsCertificateFlags>(0);
  return webkit_web_view_get_tls_info(view, &certificate, &errors) && errors == 0;
}

void PageObserver::titleChanged() {
  // A report is due already: it reads the latest title.
  if (titleReport_ != 0) return;
  const std::int64_t now = g_get_monotonic_time();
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
        observer->titleReport_ = 0;
        observer->lastTitleReport_ = g_get_monotonic_time();
        observer->pageState();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

browser::PageState PageObserver::pageState() {
  WebKitWebView* view = view_.get();
  const std::optional<browser::Url> current = parsed(webkit_web_view_get_uri(view));
  if (!webkit_web_view_is_loading(view)) committedUrl_ = current;
  browser::PageState state;
  state.url = current;
  if (!state.url) {
    if (WebKitBackForwardListItem* item =
            webkit_back_forward_list_get_current_item(webkit_web_view_get_back_forward_list(view)))
      state.url = parsed(webkit_back_forward_list_item_get_uri(item));
  }
  if (const char* title = webkit_web_view_get_title(view)) state.title = std::string(title);
  state.canGoBack = webkit_web_view_can_go_back(view);
  state.canGoForward = webkit_web_view_can_go_forward(view);
  state.isLoading = (webkit_web_view_is_loading(view) && !stoppedBeforeStart_) || reopenSource_ != 0;
  state.progress = webkit_web_view_get_estimated_load_progress(view);
  state.isProvisional = current != committedUrl_;
  state.hasOnlySecureContent = hasOnlySecureContent();
  state.hasCommittedPage = committedUrl_.has_value();
  if (callbacks_.onChange) callbacks_.onChange(state);
  return state;
}

void PageObserver::onLoadChanged(int event) {
  WebKitWebView* view = view_.get();
  switch (static_cast<WebKitLoadEvent>(event)) {
    case WEBKIT_LOAD_STARTED: {
      // A load of its own replaces any address still waiting to be opened again.
      if (!std::exchange(reopening_, false)) {
        cancelReopening();
        reopened_ = 0;
      }
      cancelDropCheck();
      loadBegun_ = true;
      loadFailed_ = false;
      stoppedAfterStart_ = false;
      loadCommitted_ = false;
      timedOut_ = false;
      processEnded_ = false;
      startTimer();
      provisionalUri_.reset();
      if (const char* uri = webkit_web_view_get_uri(view)) provisionalUri_ = std::string(uri);
      // After a load stopped before it began, the view never said it stopped loading, so it does
      // not say it loads again either.
      if (std::exchange(stoppedBeforeStart_, false)) pageState();
      return;
    }
    case WEBKIT_LOAD_REDIRECTED:
      provisionalUri_.reset();
      if (const char* uri = webkit_web_view_get_uri(view)) provisionalUri_ = std::string(uri);
      return;
    case WEBKIT_LOAD_COMMITTED:
      loadCommitted_ = true;
      stopTimer();
      insecureContent_ = false;
      if (refusedForItsPort(provisionalUri_, webkit_web_view_get_uri(view))) {
        loadFailed_ = true;
        failProvisional(
            translateLoadError(g_quark_to_string(WEBKIT_POLICY_ERROR), WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT),
            provisionalUri_, std::nullopt);
        return;
      }
      commit();
      return;
    case WEBKIT_LOAD_FINISHED:
      loadBegun_ = false;
      stopTimer();
      cancelDropCheck();
      // WebKitGTK ends a failed load with "finished" too; the failure already said how it ended.
      if (loadFailed_) return;
      cancelsFormResubmission = false;
      if (callbacks_.onLoadEnd) callbacks_.onLoadEnd(LoadEnd::finished);
      return;
  }
}

void PageObserver::loadStopped() {
  if (reopenSource_ != 0) {
    // Stopped while its address waited to be opened again: the load ends here, stopped.
    cancelReopening();
    pageState();
    if (callbacks_.onLoadEnd) callbacks_.onLoadEnd(LoadEnd::stopped);
    return;
  }
  if (loadBegun_) stoppedAfterStart_ = true;
  if (loadBegun_ || stoppedBeforeStart_ || !webkit_web_view_is_loading(view_.get())) return;
  stoppedBeforeStart_ = true;
  stopTimer();
  provisionalUri_.reset();
  pageState();
  if (callbacks_.onLoadEnd) callbacks_.onLoadEnd(LoadEnd::stopped);
}

void PageObserver::commit() {
  hasCommitted_ = true;
  committedUrl_ = parsed(webkit_web_view_get_uri(view_.get()));
  if (committedUrl_ && callbacks_.onAddressChange) callbacks_.onAddressChange(*committedUrl_);
  pageState();
  if (callbacks_.onCommit) callbacks_.onCommit();
}

void PageObserver::failProvisional(const LoadError& error, const std::optional<std::string>& failingUri,
                                   std::optional<browser::ServerTrust> trust) {
  std::optional<std::string> address = failingUri;
  if (!address || address->empty()) address = provisionalUri_;
  if (!address) {
    if (const char* uri = webkit_web_view_get_uri(view_.get())) address = std::string(uri);
  }
  provisionalUri_.reset();
  const std::optional<vi::ErrorPageRecord> record = core::errorPage(error.domain, error.code, address.value_or(""));
  if (record) cancelsFormResubmission = false;
  pageState();
  if (record) {
    PageFailure failure{browser::ErrorPage::fromRecord(*record), address ? browser::Url::parse(*address) : std::nullopt,
                        std::nullopt};
    if (failure.page.kind == vi::ErrorKind::notPrivate) failure.trust = std::move(trust);
    if (callbacks_.onFailure) callbacks_.onFailure(failure);
  }
  if (callbacks_.onLoadEnd) callbacks_.onLoadEnd(record ? LoadEnd::failed : LoadEnd::stopped);
}

bool PageObserver::handledDroppedConnection(const GError* error, const std::optional<std::string>& failingUri) {
  // The engine's own cancellations (Stop, a new navigation) come as WebKit's network error; a
  // cancelled operation of the network layer on a secure address that we did not stop is the
  // refused connection. Our timer and the end of the web process keep their own errors.
  if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED) || timedOut_ || processEnded_) return false;
  std::optional<std::string> address = failingUri;
  if (!address || address->empty()) address = provisionalUri_;
  if (!address || !lower(*address).starts_with("https://")) return false;
  constexpr int maxReopenings = 3;
  if (reopens(*address, maxReopenings)) {
    log::pages.info("Opening an address again after its connection was dropped");
    return true;
  }
  failProvisional(translateLoadError(g_quark_to_string(G_TLS_ERROR), G_TLS_ERROR_MISC), address, std::nullopt);
  return true;
}

bool PageObserver::reopens(const std::string& address, int most) {
  if (!lastNavigationReopens_ || lastNavigationUri_ != address || reopened_ >= most) return false;
  ++reopened_;
  reopenUri_ = address;
  stopTimer();
  // Not from inside the engine's signal: the dropped load finishes first.
  reopenSource_ = g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) {
        auto* observer = static_cast<PageObserver*>(data);
        observer->reopenSource_ = 0;
        observer->reopening_ = true;
        webkit_web_view_load_uri(observer->view_.get(), observer->reopenUri_.c_str());
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
  return true;
}

void PageObserver::cancelDropCheck() {
  if (dropCheck_ != 0) g_source_remove(std::exchange(dropCheck_, 0));
}

void PageObserver::loadingChanged() {
  pageState();
  const bool loading = webkit_web_view_is_loading(view_.get());
  if (loading && !loadBegun_) loadAsked();
  // A load asked for that went away before it began (replaced, or turned into a download) needs
  // no time limit; one this observer stopped at its limit keeps it until it is ended.
  if (!loading && !loadBegun_ && !timedOut_) stopTimer();
  if (loading || !loadBegun_ || loadFailed_ || dropCheck_ != 0) return;
  // The engine says a load stopped before it reports how it ended: "finished" or a failure follows
  // at once. Only a load still without either a moment later was dropped.
  constexpr guint settle = 200;  // milliseconds
  dropCheck_ = g_timeout_add_full(
      G_PRIORITY_DEFAULT, settle,
      [](gpointer data) {
        auto* observer = static_cast<PageObserver*>(data);
        observer->dropCheck_ = 0;
        observer->endDroppedLoad();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

void PageObserver::endDroppedLoad() {
  if (webkit_web_view_is_loading(view_.get()) || !loadBegun_ || loadFailed_ || processEnded_ || reopenSource_ != 0)
    return;
  loadBegun_ = false;
  loadFailed_ = true;
  stopTimer();
  const std::optional<std::string> address = provisionalUri_;
  if (stoppedAfterStart_ || loadCommitted_) {
    // Stopped by the user, or dropped after its page committed: the load ends where it is.
    pageState();
    if (callbacks_.onLoadEnd) callbacks_.onLoadEnd(LoadEnd::stopped);
    return;
  }
  if (address && reopens(*address, 1)) {
    log::pages.info("Opening an address again after the engine dropped its load");
    pageState();
    return;
  }
  log::pages.info("A load was dropped without an answer");
  failProvisional(translateLoadError(g_quark_to_string(G_IO_ERROR), G_IO_ERROR_CONNECTION_CLOSED), address,
                  std::nullopt);
}

void PageObserver::cancelReopening() {
  if (reopenSource_ != 0) g_source_remove(reopenSource_);
  reopenSource_ = 0;
}

void PageObserver::failAfterCommit(const LoadError& error) {
  cancelsFormResubmission = false;
  pageState();
  const char* uri = webkit_web_view_get_uri(view_.get());
  const bool shown = core::errorPage(error.domain, error.code, uri != nullptr ? uri : "").has_value();
  if (callbacks_.onLoadEnd) callbacks_.onLoadEnd(shown ? LoadEnd::failed : LoadEnd::stopped);
}

void PageObserver::loadAsked() {
  if (loadBegun_) return;
  loadFailed_ = false;
  timedOut_ = false;
  startTimer();
  if (std::exchange(stoppedBeforeStart_, false)) pageState();
}

void PageObserver::startTimer() {
  stopTimer();
  timer_ = g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(loadTimeout_.count()),
      [](gpointer data) {
        auto* observer = static_cast<PageObserver*>(data);
        observer->timer_ = 0;
        observer->timeLimitReached();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

void PageObserver::timeLimitReached() {
  timedOut_ = true;
  webkit_web_view_stop_loading(view_.get());
  // A stopped load that had begun fails as cancelled, and that failure says it timed out. A load
  // that never began, or one whose web process does not answer at all (stopped, or starved of
  // time while many pages start at once), ends without a word: a moment later it ends here.
  constexpr guint answerTime = 1000;  // milliseconds
  timer_ = g_timeout_add_full(
      G_PRIORITY_DEFAULT, answerTime,
      [](gpointer data) {
        auto* observer = static_cast<PageObserver*>(data);
        observer->timer_ = 0;
        observer->endUnansweredLoad();
        return G_SOURCE_REMOVE;
      },
      this, nullptr);
}

void PageObserver::endUnansweredLoad() {
  if (loadFailed_ || processEnded_ || reopenSource_ != 0) return;
  loadFailed_ = true;
  loadBegun_ = false;
  cancelDropCheck();
  // The view may go on saying it loads until its web process answers again; the tab does not.
  if (webkit_web_view_is_loading(view_.get())) stoppedBeforeStart_ = true;
  log::pages.info("A load its web process never answered ended at its time limit");
  failProvisional(timedOutError(), provisionalUri_, std::nullopt);
}

void PageObserver::stopTimer() {
  if (timer_ != 0) g_source_remove(timer_);
  timer_ = 0;
}

void PageObserver::resumeContentBlockers() {
  if (!contentBlockersPaused) return;
  contentBlockersPaused = false;
  ManagerRuleTarget::attach(view_.get());
}

bool PageObserver::decide(WebKitPolicyDecision* decision, int type) {
  switch (static_cast<WebKitPolicyDecisionType>(type)) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION:
      return decideNavigation(decision, false);
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      return decideNavigation(decision, true);
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE:
      decideResponse(decision);
      return true;
  }
  return false;
}

bool PageObserver::decideNavigation(WebKitPolicyDecision* decision, bool newWindow) {
  WebKitNavigationAction* action =
      webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const WebKitNavigationType type = webkit_navigation_action_get_navigation_type(action);
  WebKitURIRequest* request = webkit_navigation_action_get_request(action);
  const char* uri = request != nullptr ? webkit_uri_request_get_uri(request) : nullptr;
  const std::optional<browser::Url> url = parsed(uri);
  const std::optional<browser::Url> page = parsed(webkit_web_view_get_uri(view_.get()));

  // 1. The welcome page's actions act only for the user's own click on the welcome page itself.
  if (const std::optional<WelcomeAction> welcome = welcomeAction(uri != nullptr ? uri : "")) {
    const bool fromWelcomePage = page && lower(page->scheme()) == internalScheme;
    if (type == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED && !newWindow && webkit_navigation_action_is_user_gesture(action) &&
        !webkit_navigation_action_is_redirect(action) && fromWelcomePage && callbacks_.onWelcomeAction) {
      callbacks_.onWelcomeAction(*welcome);
    }
    webkit_policy_decision_ignore(decision);
    return true;
  }
  // 2. Links that another application opens: only on the user's own press, one per press.
  if (url && core::linkTarget(url->scheme()) == vi::LinkTarget::app) {
    if (allowedByGesture(gestures_, webkit_navigation_action_is_user_gesture(action), GestureUse::program) &&
        callbacks_.onAppLink) {
      callbacks_.onAppLink(browser::AppLinkRequest{*url,
                                                   type == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED
                                                       ? browser::LinkActivation::clicked
                                                       : browser::LinkActivation::notClicked,
                                                   originOf(page)});
    }
    webkit_policy_decision_ignore(decision);
    return true;
  }
  // 4. How a clicked link opens.
  const guint modifiers = webkit_navigation_action_get_modifiers(action);
  const std::string scheme = url ? lower(url->scheme()) : std::string();
  const vi::LinkClick click{
      .newWindow = newWindow,
      .link = type == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED,
      .command = (modifiers & GDK_CONTROL_MASK) != 0,
      .shift = (modifiers & GDK_SHIFT_MASK) != 0,
      .middleButton = webkit_navigation_action_get_mouse_button(action) == 2,  // GTK numbers the middle button 2
      .option = (modifiers & GDK_ALT_MASK) != 0,
      .webAddress = scheme == "http" || scheme == "https",
  };
  switch (core::linkOpening(click)) {
    case vi::LinkOpening::download:
      log::pages.info("Downloading a link clicked with Option");
      webkit_policy_decision_download(decision);
      return true;
    case vi::LinkOpening::newTab:
    case vi::LinkOpening::newTabBehind:
      if (url && callbacks_.onOpenLink)
        callbacks_.onOpenLink(
            *url, core::linkOpening(click) == vi::LinkOpening::newTabBehind ? OpenBehind::yes : OpenBehind::no);
      webkit_policy_decision_ignore(decision);
      return true;
    case vi::LinkOpening::asAsked:
      break;
  }
  // 5. A link, form or step in history after a reload without content blockers turns them back on.
  if (contentBlockersPaused && !newWindow &&
      (type == WEBKIT_NAVIGATION_TYPE_LINK_CLICKED || type == WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED ||
       type == WEBKIT_NAVIGATION_TYPE_BACK_FORWARD)) {
    resumeContentBlockers();
  }
  // 6.
  const char* method = request != nullptr ? webkit_uri_request_get_http_method(request) : nullptr;
  if (!newWindow) {
    lastNavigationUri_ = uri != nullptr ? uri : "";
    lastNavigationReopens_ =
        type != WEBKIT_NAVIGATION_TYPE_BACK_FORWARD && (method == nullptr || g_ascii_strcasecmp(method, "GET") == 0) &&
        type != WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED && type != WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED;
  }
  if (!sendsFormAgain(navigationKind(type), method != nullptr ? method : "")) {
    webkit_policy_decision_use(decision);
    return true;
  }
  // 7. Sending a form again: once without asking for a woken page, else the user decides.
  if (cancelsFormResubmission) {
    cancelsFormResubmission = false;
    webkit_policy_decision_ignore(decision);
    return true;
  }
  // Held from now on: the task starts in a later turn, after the engine has moved on.
  base::spawn(askToResend(std::make_unique<HeldDecision>(decision)), lifetime_);
  return true;
}

base::Task<void> PageObserver::askToResend(std::unique_ptr<HeldDecision> held) {
  bool send = false;
  if (callbacks_.onResend) send = co_await callbacks_.onResend();
  held->answer(send);
}

void PageObserver::decideResponse(WebKitPolicyDecision* decision) {
  auto* responseDecision = WEBKIT_RESPONSE_POLICY_DECISION(decision);
  WebKitURIResponse* response = webkit_response_policy_decision_get_response(responseDecision);
  bool download = !webkit_response_policy_decision_is_mime_type_supported(responseDecision);
  if (!download) {
    SoupMessageHeaders* headers = webkit_uri_response_get_http_headers(response);
    const char* disposition =
        headers != nullptr ? soup_message_headers_get_one(headers, "Content-Disposition") : nullptr;
    download = disposition != nullptr && core::isAttachment(disposition);
  }
  if (!download) {
    webkit_policy_decision_use(decision);
  } else if (webkit_response_policy_decision_is_main_frame_main_resource(responseDecision)) {
    webkit_policy_decision_download(decision);
  } else {
    // A frame inside the page never starts a download by itself: the engine tells no user gesture
    // for a response, and a hidden frame must not drop files on the user.
    log::pages.info("Refused a download started by a frame inside the page");
    webkit_policy_decision_ignore(decision);
  }
}

bool PageObserver::authenticate(WebKitAuthenticationRequest* request) {
  WebKitSecurityOrigin* origin = webkit_authentication_request_get_security_origin(request);
  const char* protocol = origin != nullptr ? webkit_security_origin_get_protocol(origin) : nullptr;
  const std::string scheme = protocol != nullptr ? protocol : "";
  if (origin != nullptr) webkit_security_origin_unref(origin);
  const char* rawHost = webkit_authentication_request_get_host(request);
  const std::string host = rawHost != nullptr ? rawHost : "";
  const guint port = webkit_authentication_request_get_port(request);
  const std::string challengeSite = core::siteKey(scheme, host, clampPort(port));

  std::vector<std::string> pageSites;
  for (const std::optional<browser::Url>& url : {parsed(webkit_web_view_get_uri(view_.get())), committedUrl_}) {
    if (url && !url->scheme().empty() && url->host())
      pageSites.push_back(core::siteKey(url->scheme(), *url->host(), clampPort(url->port().value_or(0))));
  }
  const bool proxy = webkit_authentication_request_is_for_proxy(request);
  switch (core::signInDecision(challengeMethod(webkit_authentication_request_get_scheme(request)), proxy, challengeSite,
                               pageSites)) {
    case vi::SignInDecision::withoutCredential:
      log::pages.info("Went on without a sign-in for another site: {}", log::secret(host));
      webkit_authentication_request_authenticate(request, nullptr);
      return true;
    case vi::SignInDecision::default_:
      // What the platform does by default, without asking anyone: a credential the engine keeps for
      // this protection space on a first attempt, else on without one. Handing the request back to
      // WebKitGTK instead would show its own dialog inside the page, outside the window's sheets.
      answerByDefault(request);
      return true;
    case vi::SignInDecision::ask:
      break;
  }
  browser::PageDialog::SignIn kind{.failed = webkit_authentication_request_is_retry(request) != FALSE};
  if (WebKitCredential* proposed = webkit_authentication_request_get_proposed_credential(request)) {
    if (const char* user = webkit_credential_get_username(proposed); user != nullptr && *user != '\0')
      kind.user = std::string(user);
    webkit_credential_free(proposed);
  }
  // WebKitGTK proposes no name after a failed attempt: the name this page last answered with for
  // the same challenge is filled in instead.
  const char* realm = webkit_authentication_request_get_realm(request);
  const std::string challenge = host + ":" + std::to_string(port) + " " + (realm != nullptr ? realm : "");
  if (!kind.user && kind.failed) {
    if (auto it = signInNames_->find(challenge); it != signInNames_->end()) kind.user = it->second;
  }
  auto held = std::make_shared<HeldChallenge>(request);
  std::shared_ptr<std::map<std::string, std::string>> names = signInNames_;
  auto dialog = std::make_shared<browser::PageDialog>(
      kind, browser::SecurityOrigin{scheme, host, static_cast<std::int64_t>(port)}, std::string(),
      [held, names, challenge](const browser::PageDialog::Answer& answer) {
        if (const auto* signIn = std::get_if<browser::PageDialog::SignInAnswer>(&answer)) {
          (*names)[challenge] = signIn->name;
          // Kept for this session only: WebKit never writes it to disk.
          WebKitCredential* credential = webkit_credential_new(signIn->name.c_str(), signIn->password.c_str(),
                                                               WEBKIT_CREDENTIAL_PERSISTENCE_FOR_SESSION);
          held->answer(credential);
          webkit_credential_free(credential);
        } else {
          held->answer(nullptr);
        }
      });
  if (callbacks_.onSignIn) {
    callbacks_.onSignIn(dialog);
  } else {
    dialog->answer(browser::PageDialog::CancelAnswer{});
  }
  return true;
}

}  // namespace velmora::pages
