#include "shell/pages/LoadError.hpp"

#include <webkit/webkit.h>

namespace velmora::pages {

namespace {

constexpr std::string_view urlDomain = "NSURLErrorDomain";
constexpr std::string_view engineDomain = "WebKitErrorDomain";
constexpr std::string_view processDomain = "WKErrorDomain";
constexpr std::string_view ownDomain = "VelmoraErrorDomain";

// The codes the core's rules read, by the meaning they carry there.
enum UrlCode : std::int64_t {
  cancelled = -999,
  unsupportedUrl = -1002,
  cannotFindHost = -1003,
  cannotConnect = -1004,
  connectionLost = -1005,
  lookupFailed = -1006,
  tooManyRedirects = -1007,
  notConnected = -1009,
  timedOut = -1001,
  fileMissing = -1100,
  secureConnectionFailed = -1200,
  certificateBadDate = -1201,
  certificateUntrusted = -1202,
  certificateUnknownRoot = -1203,
  certificateNotYetValid = -1204,
};

LoadError url(std::int64_t code) { return LoadError{std::string(urlDomain), code}; }

std::string quarkName(GQuark quark) { return g_quark_to_string(quark); }

}  // namespace

LoadError translateLoadError(std::string_view domain, int code) {
  if (domain == quarkName(G_IO_ERROR)) {
    switch (code) {
      case G_IO_ERROR_CANCELLED:
        return url(cancelled);
      case G_IO_ERROR_CONNECTION_REFUSED:
      case G_IO_ERROR_HOST_UNREACHABLE:
        return url(cannotConnect);
      case G_IO_ERROR_NETWORK_UNREACHABLE:
        return url(notConnected);
      case G_IO_ERROR_TIMED_OUT:
        return url(timedOut);
      case G_IO_ERROR_CONNECTION_CLOSED:  // the same value as a broken pipe
      case G_IO_ERROR_PARTIAL_INPUT:
        return url(connectionLost);
      case G_IO_ERROR_HOST_NOT_FOUND:
        return url(cannotFindHost);
      default:
        break;
    }
  } else if (domain == quarkName(G_RESOLVER_ERROR)) {
    switch (code) {
      case G_RESOLVER_ERROR_NOT_FOUND:
        return url(cannotFindHost);
      case G_RESOLVER_ERROR_TEMPORARY_FAILURE:
        return url(lookupFailed);
      default:
        break;
    }
  } else if (domain == quarkName(G_TLS_ERROR)) {
    return url(code == G_TLS_ERROR_BAD_CERTIFICATE ? certificateUntrusted : secureConnectionFailed);
  } else if (domain == quarkName(WEBKIT_NETWORK_ERROR)) {
    switch (code) {
      case WEBKIT_NETWORK_ERROR_CANCELLED:
        return url(cancelled);
      case WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL:
        return url(unsupportedUrl);
      case WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST:
        return url(fileMissing);
      case WEBKIT_NETWORK_ERROR_TRANSPORT:
        return url(connectionLost);
      default:
        break;
    }
  } else if (domain == quarkName(WEBKIT_POLICY_ERROR)) {
    // WebKitGTK numbers its policy errors as the engine's own error domain does (100 cannot show
    // the type, 101 cannot show the address, 102 interrupted by a policy change, 103 a restricted
    // port), and the rules read them in that domain.
    if (code >= 100 && code < 199) return LoadError{std::string(engineDomain), code};
  } else if (domain == "soup_session_error_quark") {
    if (code == 2) return url(tooManyRedirects);  // SOUP_SESSION_ERROR_TOO_MANY_REDIRECTS
  } else if (domain == quarkName(WEBKIT_MEDIA_ERROR)) {
    // A plug-in or media element took the load over: not a failure the user needs to see.
    if (code == WEBKIT_MEDIA_ERROR_WILL_HANDLE_LOAD) return LoadError{std::string(engineDomain), 204};
  }
  return LoadError{std::string(domain), code};
}

LoadError translateCertificateFailure(GTlsCertificateFlags flags) {
  if ((flags & G_TLS_CERTIFICATE_UNKNOWN_CA) != 0) return url(certificateUnknownRoot);
  if ((flags & G_TLS_CERTIFICATE_NOT_ACTIVATED) != 0) return url(certificateNotYetValid);
  if ((flags & G_TLS_CERTIFICATE_EXPIRED) != 0) return url(certificateBadDate);
  return url(certificateUntrusted);
}

LoadError processEndedError() { return LoadError{std::string(processDomain), 2}; }

LoadError timedOutError() { return url(timedOut); }

LoadError notStartedError() { return LoadError{std::string(ownDomain), 1}; }

}  // namespace velmora::pages
