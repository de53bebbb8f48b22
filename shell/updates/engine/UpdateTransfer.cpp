/*
 * Loads small documents and archives over HTTPS with libsoup, as coroutines. Both kinds of
 * transfer start in `open`, which checks the address, sends the request and follows redirects
 * itself until a 200 answer, then hands back the message with its body unread. The caller pulls
 * the body piece by piece until an empty one: `fetch` gathers it under a size limit, `download`
 * counts it against the expected length and passes it on. Network errors go through the `late` of
 * the caller's deadline or pace watch before they are returned.
 */
#include "shell/updates/engine/UpdateTransfer.hpp"

#include <fmt/format.h>
#include <libsoup/soup.h>

#include "shell/base/CancelLink.hpp"
#include "shell/base/GioAsync.hpp"
#include "shell/updates/engine/HostName.hpp"

namespace velmora::updates {
namespace {

constexpr int mostRedirects = 5;
constexpr gsize pieceSize = 64 * 1024;
// libsoup applies this to each wait on the socket, not to the whole request. A server that
// trickles bytes never reaches it, so the deadline and the pace bound the total.
constexpr guint secondsWithoutProgress = 60;

// libsoup emits this signal only for a certificate that the normal check refused. Returning true
// accepts it, so the peer's must be the very same certificate, whatever the flags say.
gboolean acceptTrusted(SoupMessage*, GTlsCertificate* peer, GTlsCertificateFlags, gpointer trusted) {
  return g_tls_certificate_is_same(peer, G_TLS_CERTIFICATE(trusted));
}

// Other 3xx codes, such as 304, are not followed and end in `open` as an unexpected status.
bool isRedirect(guint status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

UpdateError failed(UpdateErrorCode code, std::string message) { return UpdateError::engine(code, std::move(message)); }

UpdateError fromError(UpdateErrorCode code, const GError& error, GTlsCertificateFlags flags) {
  // Tested first, so that a stopped transfer is reported as cancelled and not under the caller's
  // failure code.
  if (g_error_matches(&error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
    return failed(UpdateErrorCode::cancelled, "the transfer was stopped");
  UpdateError cause = UpdateError::fromGError(error, flags);
  return UpdateError::engine(code, cause.message, cause);
}

}  // namespace

// The message stays with the body because `download` still reads the response headers after `open`
// has returned.
struct UpdateTransfer::Opened {
  base::GObjectPtr<SoupMessage> message;
  base::GObjectPtr<GInputStream> body;
};

namespace {
struct UriUnref {
  void operator()(GUri* uri) const { g_uri_unref(uri); }
};
using UriPtr = std::unique_ptr<GUri, UriUnref>;

// The address, when it is one the engine may fetch; otherwise what it is instead, as "an address
// that …" would go on.
std::expected<UriPtr, std::string> parseHttps(const char* text, GUri* base) {
  GUri* uri = base != nullptr ? g_uri_parse_relative(base, text, static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), nullptr)
                              : g_uri_parse(text, static_cast<GUriFlags>(SOUP_HTTP_URI_FLAGS), nullptr);
  if (uri == nullptr) return std::unexpected("an address that can't be read");
  // Owned before the checks, so that each refusal below frees it.
  UriPtr held(uri);
  // Checked on the resolved address, so a relative redirect keeps the base's https and an absolute
  // one has to bring its own.
  if (g_ascii_strcasecmp(g_uri_get_scheme(uri), "https") != 0) return std::unexpected("an address that is not https");
  const char* host = g_uri_get_host(uri);
  if (host == nullptr || !isHostName(host)) return std::unexpected("an address whose host is not a host name");
  return held;
}
}  // namespace

UpdateTransfer::UpdateTransfer(std::string userAgent, std::optional<TestTrust> trust)
    : session_(soup_session_new_with_options("user-agent", userAgent.c_str(), "timeout", secondsWithoutProgress,
                                             "idle-timeout", secondsWithoutProgress, nullptr)) {
  // The archive's bytes are checked as they arrive: nothing may decode them on the way.
  soup_session_remove_feature_by_type(session_.get(), SOUP_TYPE_CONTENT_DECODER);
  if (trust) {
    GError* error = nullptr;
    GTlsCertificate* certificate = g_tls_certificate_new_from_pem(trust->certificatePem.c_str(), -1, &error);
    if (certificate == nullptr) {
      g_error_free(error);
    } else {
      trusted_.reset(certificate);
    }
  }
}

UpdateTransfer::~UpdateTransfer() = default;

base::Task<std::expected<UpdateTransfer::Opened, UpdateError>> UpdateTransfer::open(std::string address,
                                                                                    UpdateErrorCode failure,
                                                                                    GCancellable* cancel) {
  std::expected<UriPtr, std::string> first = parseHttps(address.c_str(), nullptr);
  if (!first) co_return std::unexpected(failed(failure, "refused " + first.error()));
  UriPtr uri = std::move(*first);
  // Hops 0 to 5 allow six requests, the first and five redirects; a sixth redirect leaves the loop
  // and fails.
  for (int hop = 0; hop <= mostRedirects; ++hop) {
    base::GObjectPtr<SoupMessage> message(soup_message_new_from_uri("GET", uri.get()));
    // Without this flag libsoup would follow redirects itself, and the next address would skip the
    // checks in parseHttps.
    soup_message_add_flags(message.get(), SOUP_MESSAGE_NO_REDIRECT);
    SoupMessageHeaders* headers = soup_message_get_request_headers(message.get());
    for (const auto& [name, value] : headers_) soup_message_headers_replace(headers, name.c_str(), value.c_str());
    if (trusted_) g_signal_connect(message.get(), "accept-certificate", G_CALLBACK(acceptTrusted), trusted_.get());

    // Lives in the coroutine's frame until the request has finished, so the lambda may hold it by
    // reference.
    base::CancelLink link(cancel);
    SoupSession* session = session_.get();
    SoupMessage* sent = message.get();
    auto start = [session, sent, &link](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
      link.link(cancellable);
      soup_session_send_async(session, sent, G_PRIORITY_DEFAULT, cancellable, callback, data);
    };
    base::AsyncResult result = co_await base::gioCall(start);
    GError* error = nullptr;
    base::GObjectPtr<GInputStream> body(soup_session_send_finish(session, result.get(), &error));
    if (!body) {
      const base::GErrorPtr held(error);
      co_return std::unexpected(fromError(failure, *held, soup_message_get_tls_peer_certificate_errors(sent)));
    }
    // The send succeeds for any HTTP answer, an error page included, so the status has to be
    // looked at separately.
    const guint status = soup_message_get_status(sent);
    if (isRedirect(status)) {
      const char* location = soup_message_headers_get_one(soup_message_get_response_headers(sent), "Location");
      if (location == nullptr) co_return std::unexpected(failed(failure, "a redirect without an address"));
      // Resolved against the address of this hop, not the first one.
      std::expected<UriPtr, std::string> next = parseHttps(location, uri.get());
      if (!next) co_return std::unexpected(failed(failure, "refused a redirect to " + next.error()));
      uri = std::move(*next);
      continue;
    }
    if (status != SOUP_STATUS_OK)
      co_return std::unexpected(failed(failure, fmt::format("the server answered {}", status)));
    co_return Opened{std::move(message), std::move(body)};
  }
  co_return std::unexpected(failed(failure, "too many redirects"));
}

namespace {

// The next piece of a body; empty at its end.
base::Task<std::expected<std::string, UpdateError>> readPiece(GInputStream* body, UpdateErrorCode failure,
                                                              GCancellable* cancel) {
  base::CancelLink link(cancel);
  auto start = [body, &link](GCancellable* cancellable, GAsyncReadyCallback callback, gpointer data) {
    link.link(cancellable);
    g_input_stream_read_bytes_async(body, pieceSize, G_PRIORITY_DEFAULT, cancellable, callback, data);
  };
  base::AsyncResult result = co_await base::gioCall(start);
  GError* error = nullptr;
  // A read may return fewer bytes than asked for; only zero bytes mean the end of the body.
  GBytes* bytes = g_input_stream_read_bytes_finish(body, result.get(), &error);
  if (bytes == nullptr) {
    const base::GErrorPtr held(error);
    co_return std::unexpected(fromError(failure, *held, static_cast<GTlsCertificateFlags>(0)));
  }
  gsize size = 0;
  const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  // GLib may give a null pointer for empty bytes, which std::string must not be built from.
  std::string piece(data != nullptr ? data : "", size);
  g_bytes_unref(bytes);
  co_return piece;
}

}  // namespace

base::Task<std::expected<std::string, UpdateError>> UpdateTransfer::fetch(std::string address, std::size_t limit,
                                                                          UpdateErrorCode failure,
                                                                          const Deadline& deadline) {
  auto opened = co_await open(std::move(address), failure, deadline.cancellable());
  if (!opened) co_return std::unexpected(deadline.late(failure, opened.error()));
  std::string text;
  while (true) {
    auto piece = co_await readPiece(opened->body.get(), failure, deadline.cancellable());
    if (!piece) co_return std::unexpected(deadline.late(failure, piece.error()));
    if (piece->empty()) break;
    text += *piece;
    // Checked after appending, so the text can pass the limit by at most one piece before it is
    // refused; exactly `limit` bytes are accepted.
    if (text.size() > limit) co_return std::unexpected(failed(failure, "the answer is too large"));
  }
  co_return text;
}

base::Task<std::expected<void, UpdateError>> UpdateTransfer::download(std::string address, std::uint64_t length,
                                                                      std::function<bool(const std::string&)> sink,
                                                                      std::function<void(std::uint64_t)> progress,
                                                                      LeastPace pace, GCancellable* cancel) {
  constexpr UpdateErrorCode failure = UpdateErrorCode::downloadFailed;
  // Made before the request, so that connecting and redirects count against the pace too.
  DownloadPace watch(pace, length, cancel);
  auto opened = co_await open(std::move(address), failure, watch.cancellable());
  if (!opened) co_return std::unexpected(watch.late(opened.error()));
  SoupMessageHeaders* headers = soup_message_get_response_headers(opened->message.get());
  // Refuses a wrong length before any of the body is read. An answer without a declared length,
  // such as a chunked one, is judged only by the counts below.
  if (soup_message_headers_get_encoding(headers) == SOUP_ENCODING_CONTENT_LENGTH &&
      static_cast<std::uint64_t>(soup_message_headers_get_content_length(headers)) != length)
    co_return std::unexpected(failed(UpdateErrorCode::wrongLength, "the server sends another length than the feed"));
  std::uint64_t received = 0;
  while (true) {
    auto piece = co_await readPiece(opened->body.get(), failure, watch.cancellable());
    if (!piece) co_return std::unexpected(watch.late(piece.error()));
    if (piece->empty()) break;
    const std::size_t size = piece->size();
    received += size;
    watch.received(size);
    // Checked before the sink, which therefore never gets bytes beyond `length`. For 100000 bytes,
    // pieces of 65536 and 34464 pass; one more byte makes 100001 and fails.
    if (received > length)
      co_return std::unexpected(failed(UpdateErrorCode::wrongLength, "the archive is longer than the feed says"));
    if (!sink(*piece))
      co_return std::unexpected(failed(UpdateErrorCode::installFailed, "the archive could not be saved"));
    // Reported only once the sink has accepted the piece.
    progress(received);
  }
  // The loop also ends when the body stops early, so the total is compared once more.
  if (received != length)
    co_return std::unexpected(failed(UpdateErrorCode::wrongLength, "the archive is shorter than the feed says"));
  g_input_stream_close(opened->body.get(), nullptr, nullptr);
  co_return std::expected<void, UpdateError>{};
}

}  // namespace velmora::updates
