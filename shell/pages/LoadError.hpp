#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora::pages {

// A failed load in the words of the core's error-page rules: an error domain and code as those
// rules know them ("NSURLErrorDomain" -1004 for a refused connection, …).
struct LoadError {
  std::string domain;
  std::int64_t code = 0;
  friend bool operator==(const LoadError&, const LoadError&) = default;
};

// What WebKitGTK and GIO report, turned into that pair: a refused connection is "cannot connect",
// an unknown host "not found", a cancelled load "cancelled" (no page), WebKit's policy errors keep
// their codes; anything unknown passes through with its own domain name and code, so it still
// shows as a failed page naming the code.
LoadError translateLoadError(std::string_view domain, int code);
// A secure connection refused because of its certificate: the certificate case the flags name.
LoadError translateCertificateFailure(GTlsCertificateFlags flags);
// A failure reported after the web content process ended: the rules' process case (no page, the
// tab shows its stopped page instead).
LoadError processEndedError();
// Our own timer ran out before the first commit (WebKitGTK has no request timeout).
LoadError timedOutError();
// Our own timer ran out, twice, on a load the web process never began: no request reached the
// site.
LoadError notStartedError();

}  // namespace velmora::pages
