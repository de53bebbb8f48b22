#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/base/GlibPtr.hpp"
#include "shell/base/Lifetime.hpp"
#include "shell/base/Task.hpp"
#include "shell/browser/AppLinkRequest.hpp"
#include "shell/browser/PageDialog.hpp"
#include "shell/browser/PageState.hpp"
#include "shell/browser/TabPages.hpp"
#include "shell/browser/Url.hpp"
#include "shell/pages/AskedLoad.hpp"
#include "shell/pages/InternalPages.hpp"
#include "shell/pages/LoadError.hpp"
#include "shell/pages/PageFailure.hpp"
#include "shell/pages/PageMenuOpening.hpp"
#include "shell/pages/PageRequests.hpp"
#include "shell/pages/UserGestures.hpp"
#include "shell/pages/WebViewRef.hpp"

typedef struct _WebKitPolicyDecision WebKitPolicyDecision;
typedef struct _WebKitAuthenticationRequest WebKitAuthenticationRequest;
typedef struct _WebKitBackForwardListItem WebKitBackForwardListItem;

namespace velmora::pages {

class HeldDecision;

enum class OpenBehind { no, yes };

// What a page reports to the window that hosts it. Each callback does nothing until set; all run
// on the main thread.
struct PageCallbacks {
  // A new visible state.
  std::function<void(const browser::PageState&)> onChange;
  // The shown address changed without a load in progress, or a navigation committed.
  std::function<void(const browser::Url&)> onAddressChange;
  // A navigation committed.
  std::function<void()> onCommit;
  std::function<void(LoadEnd)> onLoadEnd;
  // A provisional load failed with an error page to show.
  std::function<void(const PageFailure&)> onFailure;
  // The web content process ended.
  std::function<void()> onProcessEnd;
  // Whether to send a form again; true sends it. Unset: it is not sent.
  std::function<base::Task<bool>()> onResend;
  // A navigation of this page became a download, which the web view factory handed to the
  // downloads list: whether the page had committed anything.
  std::function<void(bool)> onDownload;
  // Open a link in a new tab, in front or behind.
  std::function<void(const browser::Url&, OpenBehind)> onOpenLink;
  // A sign-in question to show; the load waits until it is answered.
  std::function<void(std::shared_ptr<browser::PageDialog>)> onSignIn;
  // The load in flight waits for the user's answer to a question (signing in, sending a form
  // again, leaving the page): however long the user takes, the page is no longer starting.
  std::function<void()> onWaitsForUser;
  // The user clicked one of the welcome page's actions.
  std::function<void(WelcomeAction)> onWelcomeAction;
  // A link for another application.
  std::function<void(const browser::AppLinkRequest&)> onAppLink;
  // The view's first load was refused before it committed anything (the engine's refusal of a
  // redirect to an internal page).
  std::function<void()> onFirstLoadRefused;
  // Element full screen began (true) or ended (false).
  std::function<void(bool)> onFullScreen;
  // What the page asks of its window (dialogs, file fields, media); the hosting answers these.
  PageRequestCallbacks requests;
  // The page's context menu is about to open (reworked now, before it shows) and has closed.
  std::function<void(const PageMenuOpening&)> onMenuOpen;
  std::function<void()> onMenuClose;
};

// Watches one web view for the window that hosts it: builds the page's visible state, tracks what
// has committed, turns failed loads into error pages through the core's rules, answers sign-in
// challenges, decides navigations and responses, and reports downloads (as its view's session
// tells it of them), links and the end of the web process. Decides nothing about tabs: every outcome leaves through its
// callbacks.
//
// WebKitGTK has no request timeout: a load that has not committed `loadTimeout` after it started
// is stopped and fails as timed out. A load the engine never begins `loadTimeout` after it was
// asked for (its web process stopped, or starved of time while many pages start at once) reached
// no site: it is asked once more, and when that never begins either it fails as a load that did
// not start, on an error page that names the address asked for and does not blame its site. One
// whose web process does not answer the stop ends on the timed-out error page; none stays
// "loading" with no request made. While the user is asked a question the load waits on, its time
// limit waits too.
//
// The engine opens a connection to a page's server ahead of its load; when that connection's
// certificate is refused, the load that took it over ends as a cancelled network operation, with
// neither the certificate nor a failure of its own. Such a load, which nothing here stopped, is
// opened again (a plain page request only), so the certificate failure comes with its own load;
// when that is not possible, or keeps happening, the secure connection fails with its error page.
//
// Right after a load stopped before it began, the engine can also drop the next load once it has
// started: no request, failure or "finished" follows, and the view just says it no longer loads.
// A load that ends so without having been stopped is opened again once in the same way; when
// that is not possible, or it is dropped again, it fails as a lost connection with its error page.
//
// A link to another program counts only on the user's own press (`gestures`), once per press;
// without them every such link is refused.
//
// A page can change its title hundreds of times a second; each new title would redraw the window.
// Title changes are reported at most once per `kTitleInterval`, the latest title winning: the
// first at once, a later one when the interval ends.
class PageObserver {
 public:
  static constexpr std::chrono::milliseconds kTitleInterval{250};

  PageObserver(WebViewRef view, PageCallbacks callbacks,
               browser::FormResubmission resubmission = browser::FormResubmission::asks,
               std::chrono::milliseconds loadTimeout = std::chrono::seconds(60), UserGestures* gestures = nullptr);
  ~PageObserver();
  PageObserver(const PageObserver&) = delete;
  PageObserver& operator=(const PageObserver&) = delete;

  const WebViewRef& view() const { return view_; }

  // Reads the page's state and reports it.
  browser::PageState pageState();
  bool hasCommitted() const { return hasCommitted_; }

  // The observer watching the view; null when none does.
  static PageObserver* observing(WebKitWebView* view);
  // The address a download of the page is shown with: the committed page's, else the view's.
  std::optional<browser::Url> pageAddress() const;
  // The view's network session started a download for this page (see `WebViewFactory`).
  void downloadStarted();

  // The next form resubmission is cancelled without asking (a page woken from a kept state).
  bool cancelsFormResubmission = false;
  // The page was reloaded with content blockers off.
  bool contentBlockersPaused = false;
  // Turns content blockers back on after a reload without them.
  void resumeContentBlockers();
  // The view was just told to stop loading. A load asked for but not yet begun by the engine is
  // dropped without any failure or "finished" while the view still says it is loading; such a
  // load is ended here as stopped.
  void loadStopped();
  // A load was asked of the view: an address, a reload, or a step to a history entry (Back,
  // Forward): unless one has begun, its time limit starts now.
  void loadAsked(AskedLoad asked, WebKitBackForwardListItem* entry = nullptr);
  // The user is asked a question that holds up the load in flight ("leave this page?", sending a
  // form again, signing in to the site): its time limit waits for the answer and starts afresh once
  // every such question is answered.
  void questionAsked();
  void questionAnswered();
  // The page's own word on whether it shows an element in full screen, where the engine's word was
  // left behind (see `FullScreenStages`).
  void pageFullScreen(bool standing);

 private:
  struct Signals;
  friend struct Signals;

  void onLoadChanged(int event);
  // A load failed, or failed for its server's certificate; each ends the load with its error page.
  void loadFailed(int event, const char* uri, const GError* error);
  void tlsFailed(const char* uri, browser::ServerTrust trust);
  void titleChanged();
  void commit();
  void failProvisional(const LoadError& error, const std::optional<std::string>& failingUri,
                       std::optional<browser::ServerTrust> trust);
  void failAfterCommit(const LoadError& error);
  bool decide(WebKitPolicyDecision* decision, int type);
  bool decideNavigation(WebKitPolicyDecision* decision, bool newWindow);
  void decideResponse(WebKitPolicyDecision* decision);
  base::Task<void> askToResend(std::unique_ptr<HeldDecision> held);
  bool authenticate(WebKitAuthenticationRequest* request);
  void startTimer();
  void stopTimer();
  // Starts the time limit of a load asked for and not yet begun.
  void limitAskedLoad();
  void noteAskedAddress();
  void timeLimitReached();
  // WebKitGTK refuses a web address on a restricted port without a failure: the load commits an
  // empty page in its place. The address refused when the committed page is such a page: the
  // address asked for, or on a return to that page through the history, the one it was refused.
  std::optional<std::string> refusedForItsPort();
  void endUnansweredLoad();
  bool hasOnlySecureContent() const;
  // Whether a provisional failure is the engine's dropped connection (see the class comment), and
  // if so opens the address again or fails it as a secure connection failure.
  bool handledDroppedConnection(const GError* error, const std::optional<std::string>& failingUri);
  void cancelReopening();
  // A load that ended or failed needs no check for being dropped.
  void cancelDropCheck();
  // Opens the address of a dropped load again from the main loop, when it was a plain page
  // request and has been opened again fewer than `most` times; false when it may not be.
  bool reopens(const std::string& address, int most);
  // The view no longer loads: a begun load that neither failed nor finished has been dropped.
  void loadingChanged();
  void endDroppedLoad();

  WebViewRef view_;
  PageCallbacks callbacks_;
  std::chrono::milliseconds loadTimeout_;
  UserGestures* gestures_;
  std::vector<unsigned long> handlers_;
  unsigned long historyHandler_ = 0;
  // The load's time limit; once it passed, the moment the stopped load is given to answer.
  unsigned int timer_ = 0;
  // The pending report of a title change, and when the last one was made (monotonic microseconds).
  unsigned int titleReport_ = 0;
  std::int64_t lastTitleReport_ = 0;
  std::optional<browser::Url> committedUrl_;
  std::optional<std::string> provisionalUri_;
  bool hasCommitted_ = false;
  // The current load already reported its end through a failure: WebKitGTK still sends
  // "finished" after every failure.
  bool loadFailed_ = false;
  // A load began ("started") and has not yet finished.
  bool loadBegun_ = false;
  // A load stopped before it began, or ended here while its web process did not answer: the view
  // keeps saying it is loading until the next load is asked for or starts.
  bool stoppedBeforeStart_ = false;
  bool timedOut_ = false;
  // The load at its time limit had not begun; and whether the asked load was asked again after it
  // never began.
  bool neverBegan_ = false;
  bool askedAgain_ = false;
  // Whether the load in flight is a plain load of its address (a GET, no form sent or sent again),
  // the only kind that may be asked again after it never began: asking again loads the address.
  bool plainLoad_ = true;
  // The load asked for is a reload: asked once more it is a reload again, which the engine decides
  // as it decides any reload, asking before a form's page is sent again.
  bool askedReload_ = false;
  // The load in flight sends a form's data (a method other than GET, or a form sent again), or is a
  // reload the engine has not yet decided, which may: a failure of it is tried again by reloading
  // the page, never by loading its address without the data.
  bool sendsForm_ = false;
  // The history entry the load asked for goes to, until it begins: asked once more, the load takes
  // the same step through the history rather than adding the address to it.
  base::GObjectPtr<WebKitBackForwardListItem> askedEntry_;
  // Questions to the user the load waits on, and whether its time limit waits for their answers.
  int openQuestions_ = 0;
  bool limitWaits_ = false;
  // The view shows the empty page the engine puts in place of an address on a port it refuses;
  // that page is no document of the tab's, and the address asked for stands in its place.
  std::optional<std::string> refusedPortUri_;
  bool processEnded_ = false;
  // The page shows an element in full screen.
  bool fullScreen_ = false;
  bool insecureContent_ = false;
  // The last navigation decided, and whether it may be asked again as it was (a GET that is no
  // step in history).
  std::string lastNavigationUri_;
  bool lastNavigationReopens_ = false;
  // Opening the address again after a dropped connection: the pending source, whether the
  // next "started" is ours, and how often the current address was opened again.
  unsigned int reopenSource_ = 0;
  std::string reopenUri_;
  bool reopening_ = false;
  int reopened_ = 0;
  // The check, a moment after the view stopped loading, whether the begun load was dropped; and
  // whether the user stopped the begun load (it is then never opened again).
  unsigned int dropCheck_ = 0;
  bool stoppedAfterStart_ = false;
  bool loadCommitted_ = false;
  // The name last given for each sign-in challenge (host, port and realm); never the password.
  std::shared_ptr<std::map<std::string, std::string>> signInNames_ =
      std::make_shared<std::map<std::string, std::string>>();
  base::Lifetime lifetime_;
};

}  // namespace velmora::pages
