/*
 * Pins how failures reported by GIO, its resolver and TLS code, and WebKitGTK become a LoadError,
 * a pair of domain name and number. translateLoadError maps a domain and code through a table, and
 * translateCertificateFailure chooses the number from certificate flags. processEndedError and
 * timedOutError take no input and give fixed pairs.
 */
#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include <string>

#include "shell/pages/LoadError.hpp"

namespace velmora::pages {
namespace {

TEST(LoadError, TranslatesWhatTheEngineReports) {
  struct Case {
    GQuark domain;
    int code;
    LoadError expected;
  };
  // Several causes can share one result, so it cannot be traced back to the cause: a refused
  // connection and an unreachable host both give -1004, and a cancelled load gives -999 whether
  // GIO or WebKit reports it.
  const Case cases[] = {
      {G_IO_ERROR, G_IO_ERROR_CONNECTION_REFUSED, {"NSURLErrorDomain", -1004}},
      {G_IO_ERROR, G_IO_ERROR_HOST_UNREACHABLE, {"NSURLErrorDomain", -1004}},
      {G_IO_ERROR, G_IO_ERROR_NETWORK_UNREACHABLE, {"NSURLErrorDomain", -1009}},
      {G_IO_ERROR, G_IO_ERROR_TIMED_OUT, {"NSURLErrorDomain", -1001}},
      {G_IO_ERROR, G_IO_ERROR_CONNECTION_CLOSED, {"NSURLErrorDomain", -1005}},
      {G_IO_ERROR, G_IO_ERROR_CANCELLED, {"NSURLErrorDomain", -999}},
      {G_RESOLVER_ERROR, G_RESOLVER_ERROR_NOT_FOUND, {"NSURLErrorDomain", -1003}},
      {G_RESOLVER_ERROR, G_RESOLVER_ERROR_TEMPORARY_FAILURE, {"NSURLErrorDomain", -1006}},
      {G_TLS_ERROR, G_TLS_ERROR_BAD_CERTIFICATE, {"NSURLErrorDomain", -1202}},
      {G_TLS_ERROR, G_TLS_ERROR_HANDSHAKE, {"NSURLErrorDomain", -1200}},
      {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, {"NSURLErrorDomain", -999}},
      {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL, {"NSURLErrorDomain", -1002}},
      {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FILE_DOES_NOT_EXIST, {"NSURLErrorDomain", -1100}},
      {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FRAME_LOAD_INTERRUPTED_BY_POLICY_CHANGE, {"WebKitErrorDomain", 102}},
      {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_SHOW_URI, {"WebKitErrorDomain", 101}},
      {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_CANNOT_USE_RESTRICTED_PORT, {"WebKitErrorDomain", 103}},
      {WEBKIT_MEDIA_ERROR, WEBKIT_MEDIA_ERROR_WILL_HANDLE_LOAD, {"WebKitErrorDomain", 204}},
      // Unknown to the table: passed through as reported.
      {WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_FAILED, {"WebKitNetworkError", 399}},
      {WEBKIT_POLICY_ERROR, WEBKIT_POLICY_ERROR_FAILED, {"WebKitPolicyError", 199}},
      {G_IO_ERROR, G_IO_ERROR_PERMISSION_DENIED, {"g-io-error-quark", G_IO_ERROR_PERMISSION_DENIED}},
      {g_quark_from_static_string("soup_session_error_quark"), 2, {"NSURLErrorDomain", -1007}},
  };
  for (const Case& c : cases) {
    // The domain goes in as text. A quark's number is handed out at run time and can differ from
    // one run to the next, while its string stays the same.
    const std::string domain = g_quark_to_string(c.domain);
    EXPECT_EQ(translateLoadError(domain, c.code), c.expected) << domain << " " << c.code;
  }
}

TEST(LoadError, CertificateFlagsNameTheCertificateCase) {
  struct Case {
    // A plain number, because OR-ing two flags gives an integer that C++ does not turn back into
    // the enum by itself; the call below casts it.
    unsigned flags;
    std::int64_t code;
  };
  // Several flags can be set at once, and one must win: UNKNOWN_CA with BAD_IDENTITY gives -1203,
  // the unknown authority's number, not the -1202 of BAD_IDENTITY alone. -1202 is also the answer
  // for a revoked certificate and for no flags.
  const Case cases[] = {
      {G_TLS_CERTIFICATE_UNKNOWN_CA, -1203},
      {G_TLS_CERTIFICATE_UNKNOWN_CA | G_TLS_CERTIFICATE_BAD_IDENTITY, -1203},
      {G_TLS_CERTIFICATE_NOT_ACTIVATED, -1204},
      {G_TLS_CERTIFICATE_EXPIRED, -1201},
      {G_TLS_CERTIFICATE_BAD_IDENTITY, -1202},
      {G_TLS_CERTIFICATE_REVOKED, -1202},
      {0, -1202},
  };
  for (const Case& c : cases)
    EXPECT_EQ(translateCertificateFailure(static_cast<GTlsCertificateFlags>(c.flags)),
              (LoadError{"NSURLErrorDomain", c.code}))
        << c.flags;
}

TEST(LoadError, OwnCases) {
  EXPECT_EQ(processEndedError(), (LoadError{"WKErrorDomain", 2}));
  // The same pair that G_IO_ERROR_TIMED_OUT is translated to above.
  EXPECT_EQ(timedOutError(), (LoadError{"NSURLErrorDomain", -1001}));
}

}  // namespace
}  // namespace velmora::pages
