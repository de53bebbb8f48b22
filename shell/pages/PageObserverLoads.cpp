#include <webkit/webkit.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "shell/base/Log.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/pages/DroppedLoadReopening.hpp"
#include "shell/pages/PageAddressText.hpp"
#include "shell/pages/PageObserver.hpp"

// How the observer follows a load: its start, commit and end, its failures turned into error
// pages, its timeout, and the loads the engine drops.

namespace velmora::pages {

namespace vi = velmora_interface;

void PageObserver::loadFailed(int event, const char* uri, const GError* error) {
  stopTimer();
  cancelDropCheck();
  // A failure already reported for this load (a certificate failure) is not reported twice.
  if (loadFailed_) return;
  loadFailed_ = true;
  // The engine cancels a web server's redirect to an internal page, without asking; a new tab
  // whose first load it was has nothing to show.
  if (event != WEBKIT_LOAD_COMMITTED && !hasCommitted_ &&
      g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED) && uri != nullptr &&
      parsedAddress(uri) && lowerAscii(parsedAddress(uri)->scheme()) == internalScheme &&
      callbacks_.onFirstLoadRefused) {
    log::pages.info("The engine refused a redirect to an internal page");
    callbacks_.onFirstLoadRefused();
  }
  if (event != WEBKIT_LOAD_COMMITTED &&
      handledDroppedConnection(error, uri != nullptr ? std::optional<std::string>(uri) : std::nullopt))
    return;
  const LoadError translated = processEnded_ ? processEndedError()
                               : timedOut_   ? timedOutError()
                                             : translateLoadError(g_quark_to_string(error->domain), error->code);
  if (event == WEBKIT_LOAD_COMMITTED) {
    failAfterCommit(translated);
  } else {
    failProvisional(translated, uri != nullptr ? std::optional<std::string>(uri) : std::nullopt, std::nullopt);
  }
}

void PageObserver::tlsFailed(const char* uri, browser::ServerTrust trust) {
  stopTimer();
  if (loadFailed_) return;
  loadFailed_ = true;
  const GTlsCertificateFlags errors = trust.errors;
  failProvisional(translateCertificateFailure(errors), uri != nullptr ? std::optional<std::string>(uri) : std::nullopt,
                  std::move(trust));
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
      neverBegan_ = false;
      askedEntry_.reset();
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
      if (std::optional<std::string> refused = refusedForItsPort()) {
        loadFailed_ = true;
        refusedPortUri_ = refused;
        failProvisional(
            translateLoadError(g_quark_to_string(WEBKIT_POLICY_ERROR), WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT),
            refused, std::nullopt);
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

std::optional<std::string> PageObserver::refusedForItsPort() {
  WebKitWebView* view = view_.get();
  const char* committed = webkit_web_view_get_uri(view);
  if (committed == nullptr || std::string_view(committed) != "about:blank") return std::nullopt;
  // The refused page's history entry is the empty page's and keeps the web address it was opened
  // for. A page that replaced itself with an empty page (`location.replace("about:blank")`) still
  // has its own entry when that commits.
  WebKitBackForwardListItem* entry =
      webkit_back_forward_list_get_current_item(webkit_web_view_get_back_forward_list(view));
  if (entry == nullptr) return std::nullopt;
  const char* shown = webkit_back_forward_list_item_get_uri(entry);
  const char* opened = webkit_back_forward_list_item_get_original_uri(entry);
  if (shown == nullptr || std::string_view(shown) != "about:blank" || opened == nullptr || !isWebAddress(opened))
    return std::nullopt;
  // The address in flight is the one refused, also after a redirect; on a return to the page
  // through the history, none is in flight.
  if (provisionalUri_ && isWebAddress(*provisionalUri_)) return provisionalUri_;
  return std::string(opened);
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
  askedEntry_.reset();
  pageState();
  if (callbacks_.onLoadEnd) callbacks_.onLoadEnd(LoadEnd::stopped);
}

void PageObserver::commit() {
  hasCommitted_ = true;
  // The committed load is no longer in flight: a later load that fails before it begins must not
  // be named by this one's address.
  provisionalUri_.reset();
  refusedPortUri_.reset();
  askedAgain_ = false;
  committedUrl_ = parsedAddress(webkit_web_view_get_uri(view_.get()));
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
                        std::nullopt,
                        sendsForm_ ? browser::TryAgainBy::reloadingThePage : browser::TryAgainBy::loadingTheAddress};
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
  if (!address || !lowerAscii(*address).starts_with("https://")) return false;
  if (reopens(*address, droppedSecureLoadReopenings)) {
    log::pages.info("Opening an address again after its connection was dropped");
    return true;
  }
  failProvisional(translateLoadError(g_quark_to_string(G_TLS_ERROR), G_TLS_ERROR_MISC), address, std::nullopt);
  return true;
}

bool PageObserver::reopens(const std::string& address, int most) {
  if (!lastNavigationReopens_ || lastNavigationUri_ != address || reopened_ >= most) return false;
  const std::chrono::milliseconds pause = reopeningPause(reopened_);
  ++reopened_;
  reopenUri_ = address;
  stopTimer();
  // Not from inside the engine's signal: the dropped load finishes first.
  GSourceFunc reopen = [](gpointer data) -> gboolean {
    auto* observer = static_cast<PageObserver*>(data);
    observer->reopenSource_ = 0;
    observer->reopening_ = true;
    webkit_web_view_load_uri(observer->view_.get(), observer->reopenUri_.c_str());
    return G_SOURCE_REMOVE;
  };
  reopenSource_ = pause.count() == 0 ? g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, reopen, this, nullptr)
                                     : g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(pause.count()), reopen,
                                                          this, nullptr);
  return true;
}

void PageObserver::cancelDropCheck() {
  if (dropCheck_ != 0) g_source_remove(std::exchange(dropCheck_, 0));
}

void PageObserver::loadingChanged() {
  pageState();
  const bool loading = webkit_web_view_is_loading(view_.get());
  if (loading && !loadBegun_) {
    noteAskedAddress();
    limitAskedLoad();
  }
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

void PageObserver::loadAsked(AskedLoad asked, WebKitBackForwardListItem* entry) {
  askedAgain_ = false;
  // A reload that sends a form again says so when it is decided; until then it may.
  plainLoad_ = true;
  askedReload_ = asked == AskedLoad::reload;
  sendsForm_ = askedReload_;
  askedEntry_.reset(entry != nullptr ? WEBKIT_BACK_FORWARD_LIST_ITEM(g_object_ref(entry)) : nullptr);
  noteAskedAddress();
  limitAskedLoad();
}

void PageObserver::noteAskedAddress() {
  if (loadBegun_) return;
  // Until the engine begins the load, the address asked for is the one in flight.
  const char* uri =
      askedEntry_ ? webkit_back_forward_list_item_get_uri(askedEntry_.get()) : webkit_web_view_get_uri(view_.get());
  if (uri != nullptr) provisionalUri_ = std::string(uri);
}

void PageObserver::limitAskedLoad() {
  if (loadBegun_) return;
  loadFailed_ = false;
  timedOut_ = false;
  startTimer();
  if (std::exchange(stoppedBeforeStart_, false)) pageState();
}

void PageObserver::questionAsked() {
  ++openQuestions_;
  if (callbacks_.onWaitsForUser && (loadBegun_ || webkit_web_view_is_loading(view_.get()))) callbacks_.onWaitsForUser();
  if (timer_ != 0 && !timedOut_) {
    stopTimer();
    limitWaits_ = true;
  }
}

void PageObserver::questionAnswered() {
  if (openQuestions_ > 0) --openQuestions_;
  if (openQuestions_ > 0 || !std::exchange(limitWaits_, false)) return;
  if (loadBegun_ || webkit_web_view_is_loading(view_.get())) startTimer();
}

void PageObserver::startTimer() {
  stopTimer();
  if (openQuestions_ > 0) {
    limitWaits_ = true;
    return;
  }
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
  neverBegan_ = !loadBegun_;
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
  const std::optional<std::string> address = provisionalUri_;
  if (neverBegan_ && !askedAgain_ && plainLoad_ && address) {
    // The load reached no site; a web process that was only busy begins it now. A form is not sent
    // again unasked: asking again would load its address without its data. A reload is asked again
    // as a reload, which the engine decides afresh, asking before it sends a form again.
    askedAgain_ = true;
    log::pages.info("Asking once more for a load its web process never began");
    if (askedReload_) {
      webkit_web_view_reload(view_.get());
    } else if (askedEntry_) {
      webkit_web_view_go_to_back_forward_list_item(view_.get(), askedEntry_.get());
    } else {
      webkit_web_view_load_uri(view_.get(), address->c_str());
    }
    limitAskedLoad();
    return;
  }
  loadFailed_ = true;
  loadBegun_ = false;
  cancelDropCheck();
  // The view may go on saying it loads until its web process answers again; the tab does not.
  if (webkit_web_view_is_loading(view_.get())) stoppedBeforeStart_ = true;
  log::pages.info("A load its web process never answered ended at its time limit");
  failProvisional(neverBegan_ ? notStartedError() : timedOutError(), address, std::nullopt);
}

void PageObserver::stopTimer() {
  if (timer_ != 0) g_source_remove(timer_);
  timer_ = 0;
  limitWaits_ = false;
}

}  // namespace velmora::pages
