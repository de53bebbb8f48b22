#include <webkit/webkit.h>

#include <string>
#include <utility>

#include "shell/base/Log.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/pages/FormResend.hpp"
#include "shell/pages/PageAddressText.hpp"
#include "shell/pages/PageObserver.hpp"
#include "shell/pages/privacy/ManagerRuleTarget.hpp"

// How the observer decides where a page goes: the welcome page's actions, links for other
// programs, how a clicked link opens, and forms sent again.

namespace velmora::pages {

namespace vi = velmora_interface;

namespace {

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

// The top-level page's origin: WebKitGTK names no source frame, so a request is taken to come from
// the page the user sees.
browser::SecurityOrigin originOf(const std::optional<browser::Url>& url) {
  if (!url) return {};
  return browser::SecurityOrigin{lowerAscii(url->scheme()), url->host().value_or(""), url->port().value_or(0)};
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
  const std::optional<browser::Url> url = parsedAddress(uri);
  const std::optional<browser::Url> page = parsedAddress(webkit_web_view_get_uri(view_.get()));

  // 1. The welcome page's actions act only for the user's own click on the welcome page itself.
  if (const std::optional<WelcomeAction> welcome = welcomeAction(uri != nullptr ? uri : "")) {
    const bool fromWelcomePage = page && lowerAscii(page->scheme()) == internalScheme;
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
  const std::string scheme = url ? lowerAscii(url->scheme()) : std::string();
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
    const bool get = method == nullptr || g_ascii_strcasecmp(method, "GET") == 0;
    plainLoad_ =
        get && type != WEBKIT_NAVIGATION_TYPE_FORM_SUBMITTED && type != WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED;
    sendsForm_ = !get || type == WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED;
    askedReload_ =
        askedReload_ && (type == WEBKIT_NAVIGATION_TYPE_RELOAD || type == WEBKIT_NAVIGATION_TYPE_FORM_RESUBMITTED);
    lastNavigationUri_ = uri != nullptr ? uri : "";
    lastNavigationReopens_ = plainLoad_ && type != WEBKIT_NAVIGATION_TYPE_BACK_FORWARD;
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
  if (callbacks_.onResend) {
    // The load waits for the user: so does its time limit.
    questionAsked();
    send = co_await callbacks_.onResend();
    questionAnswered();
  }
  held->answer(send);
}

}  // namespace velmora::pages
