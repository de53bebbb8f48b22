#include <webkit/webkit.h>

#include "shell/base/Log.hpp"
#include "shell/interface/CoreOperations.hpp"
#include "shell/pages/PageAddressText.hpp"
#include "shell/pages/PageObserver.hpp"

// What the observer has to do with downloads: which responses become one, and what the page tells
// of a download its view's network session started.

namespace velmora::pages {

std::optional<browser::Url> PageObserver::pageAddress() const {
  if (committedUrl_) return committedUrl_;
  return parsedAddress(webkit_web_view_get_uri(view_.get()));
}

void PageObserver::downloadStarted() {
  if (callbacks_.onDownload) callbacks_.onDownload(hasCommitted_);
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

}  // namespace velmora::pages
