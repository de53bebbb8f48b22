#include <webkit/webkit.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shell/base/Log.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/pages/PageAddressText.hpp"
#include "shell/pages/PageObserver.hpp"

// How the observer answers a server's sign-in challenge: without a credential, as the platform does
// by default, or by asking the user.

namespace velmora::pages {

namespace vi = velmora_interface;

namespace {

std::uint16_t clampPort(std::int64_t port) {
  return static_cast<std::uint16_t>(std::clamp<std::int64_t>(port, 0, 65535));
}

// A sign-in challenge held while its question is on screen. Answered once; a challenge whose
// question is dropped, or whose load went away, goes on without a credential.
class HeldChallenge {
 public:
  explicit HeldChallenge(WebKitAuthenticationRequest* request)
      : request_(WEBKIT_AUTHENTICATION_REQUEST(g_object_ref(request))) {
    cancelled_ = g_signal_connect(request_, "cancelled", G_CALLBACK(+[](WebKitAuthenticationRequest*, gpointer self) {
                                    static_cast<HeldChallenge*>(self)->ended();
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
    webkit_authentication_request_authenticate(request_, credential);
    ended();
  }
  // Runs once the challenge is answered, let go or cancelled with its load.
  std::function<void()> afterAnswer;

 private:
  void ended() {
    answered_ = true;
    if (auto answered = std::exchange(afterAnswer, nullptr)) answered();
  }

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
  for (const std::optional<browser::Url>& url : {parsedAddress(webkit_web_view_get_uri(view_.get())), committedUrl_}) {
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
  // The load waits for the user's name and password: so does its time limit.
  questionAsked();
  held->afterAnswer = [this, alive = lifetime_.token()] {
    if (!alive.expired()) questionAnswered();
  };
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
