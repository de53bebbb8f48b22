/*
 * Runs a small libsoup server whose behaviour is a table from path to entry. The setup methods
 * only write entries; nothing is sent until the main loop delivers a request to `Impl::callback`.
 * That reads the request, looks its path up, records it in the owner's list and then answers,
 * delays, streams, cuts or drops according to the entry's kind. Delayed and streamed answers live
 * on as GLib timers whose ids are kept in `pending`, so that the destructor can remove them before
 * the server goes.
 */
#include "tests/support/TestServer.hpp"

#include <gio/gio.h>
#include <libsoup/soup.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

#include "tests/support/SelfSignedCertificate.hpp"

namespace velmora::testsupport {

namespace {

// For 404 this gives the title "404" and the paragraph "404 Not Found"; the phrase comes from
// libsoup.
std::string htmlBody(unsigned status) {
  return "<!doctype html><title>" + std::to_string(status) + "</title><p>" + std::to_string(status) + " " +
         soup_status_get_phrase(status) + "</p>";
}

std::string hostName(TestServer::Host host) { return host == TestServer::Host::Loopback ? "127.0.0.1" : "localhost"; }

}  // namespace

// What one path of the table does.
struct TestServer::Entry {
  // The kind decides which fields count: Answer reads `response`, SignIn also `credential`,
  // Computed only `handler`, Stream `chunks`, `interval` and the head in `response`, CutShort
  // `response` and `declaredLength`, Drop none.
  enum class Kind { Answer, Drop, SignIn, Computed, Stream, CutShort };
  Kind kind = Kind::Answer;
  Response response;
  Credential credential;
  std::function<Response(const Request&)> handler;
  std::vector<std::string> chunks;
  std::chrono::milliseconds interval{0};
  std::uint64_t declaredLength = 0;
};

struct TestServer::Impl {
  // Not owned. The callback reaches the request list through it, which works because a TestServer
  // can be neither copied nor moved.
  TestServer* owner = nullptr;
  SoupServer* server = nullptr;
  std::map<std::string, Entry, std::less<>> table;
  // Answers held back for a delay; their sources are removed when the server goes first.
  std::vector<guint> pending;

  ~Impl() {
    // Taken out first: removing a source runs its clean-up, which forgets its id in `pending`.
    const std::vector<guint> ids = std::exchange(pending, {});
    // The timers' data points back to this object, so they must be gone before it is.
    for (guint id : ids) g_source_remove(id);
    if (server != nullptr) {
      soup_server_disconnect(server);
      g_object_unref(server);
    }
  }

  static Request readRequest(SoupServerMessage* message) {
    Request request;
    request.method = soup_server_message_get_method(message);
    GUri* uri = soup_server_message_get_uri(message);
    request.path = g_uri_get_path(uri);
    const char* query = g_uri_get_query(uri);
    // GLib gives null for an address without a query, and a std::string must not be built from
    // null.
    request.query = query != nullptr ? query : "";
    SoupMessageHeaders* headers = soup_server_message_get_request_headers(message);
    SoupMessageHeadersIter iter;
    soup_message_headers_iter_init(&iter, headers);
    const char* name = nullptr;
    const char* value = nullptr;
    while (soup_message_headers_iter_next(&iter, &name, &value)) {
      std::string key = name;
      // Header names are case-insensitive in HTTP; one spelling lets the lookups of "host" and
      // "authorization" below be plain map searches.
      std::transform(key.begin(), key.end(), key.begin(), [](unsigned char c) { return g_ascii_tolower(c); });
      // When a header is repeated, the last value wins.
      request.headers[key] = value;
    }
    if (auto it = request.headers.find("host"); it != request.headers.end()) request.host = it->second;
    SoupMessageBody* body = soup_server_message_get_request_body(message);
    if (body != nullptr && body->data != nullptr)
      request.body.assign(body->data, static_cast<std::size_t>(body->length));
    return request;
  }

  // Compares the decoded pair as a whole: user "ann" with password "secret" matches only when the
  // text after "Basic " decodes to "ann:secret". A missing header or another scheme counts as no
  // match.
  static bool credentialMatches(const Request& request, const Credential& credential) {
    auto it = request.headers.find("authorization");
    if (it == request.headers.end() || it->second.rfind("Basic ", 0) != 0) return false;
    gsize length = 0;
    // Skips the six characters of "Basic ". The decoded bytes are ours to free, and are copied
    // with their length first.
    guchar* decoded = g_base64_decode(it->second.c_str() + 6, &length);
    const std::string pair(reinterpret_cast<const char*>(decoded), length);
    g_free(decoded);
    return pair == credential.user + ":" + credential.password;
  }

  static void fill(SoupServerMessage* message, const Response& response) {
    soup_server_message_set_status(message, response.status, nullptr);
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    for (const auto& [name, value] : response.headers)
      soup_message_headers_append(headers, name.c_str(), value.c_str());
    // Copied, because the response may be a temporary, such as the result of a computed handler,
    // that is gone before libsoup writes the body.
    soup_server_message_set_response(message, response.contentType.c_str(), SOUP_MEMORY_COPY, response.body.data(),
                                     response.body.size());
  }

  // Fills the whole answer at once and, for a positive delay, only holds back its sending: the
  // message is paused and a one-shot timer unpauses it. With no delay libsoup sends it once the
  // callback has returned.
  void answer(SoupServerMessage* message, const Response& response) {
    fill(message, response);
    if (response.delay.count() <= 0) return;
    soup_server_message_pause(message);
    struct Held {
      Impl* impl;
      SoupServerMessage* message;
      guint id;
    };
    // The reference keeps the message alive until the timer's clean-up, even if the client leaves
    // during the delay.
    auto* held = new Held{this, SOUP_SERVER_MESSAGE(g_object_ref(message)), 0};
    held->id = g_timeout_add_full(
        G_PRIORITY_DEFAULT, static_cast<guint>(response.delay.count()),
        [](gpointer data) {
          auto* h = static_cast<Held*>(data);
          // The source ends with this call, so its id must leave the list; otherwise the
          // destructor would try to remove a source that no longer exists.
          std::erase(h->impl->pending, h->id);
          soup_server_message_unpause(h->message);
          return G_SOURCE_REMOVE;
        },
        held,
        [](gpointer data) {
          // Runs both after the timer has fired and when the destructor removes it early, so the
          // reference and the struct are released in one place.
          auto* h = static_cast<Held*>(data);
          g_object_unref(h->message);
          delete h;
        });
    pending.push_back(held->id);
  }

  // Sends one chunk a tick until the last, then ends the body; stops when the client went away.
  void streamChunks(SoupServerMessage* message, const Entry& entry) {
    // The entry's `chunks` are fed by a repeating timer. Three chunks at 100 ms go out at 0, 100
    // and 200 ms, and the body is completed together with the third. An empty list completes an
    // empty body at once.
    soup_server_message_set_status(message, entry.response.status, nullptr);
    SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
    for (const auto& [name, value] : entry.response.headers)
      soup_message_headers_append(headers, name.c_str(), value.c_str());
    // Replaced rather than appended, so that a Content-Type among the head's headers does not lead
    // to two of them.
    soup_message_headers_replace(headers, "Content-Type", entry.response.contentType.c_str());
    // A length among the head's headers is told ahead; otherwise the body goes in chunks.
    if (const char* length = soup_message_headers_get_one(headers, "Content-Length")) {
      // Set through libsoup's own call as well, since this also switches the message to a body of
      // known length. The number is taken as given and not compared with the chunks.
      soup_message_headers_set_content_length(headers, g_ascii_strtoll(length, nullptr, 10));
    } else {
      soup_message_headers_set_encoding(headers, SOUP_ENCODING_CHUNKED);
    }
    // Nothing may be sent before the first tick has put something into the body.
    soup_server_message_pause(message);
    struct Streaming {
      Impl* impl;
      SoupServerMessage* message;
      std::vector<std::string> chunks;
      std::size_t next = 0;
      guint id = 0;
      gulong finished = 0;
      bool done = false;
    };
    // The chunks are copied, so replacing the table's entry during a transfer does not disturb it.
    auto* streaming = new Streaming{this, SOUP_SERVER_MESSAGE(g_object_ref(message)), entry.chunks};
    // "finished" also comes when the client disconnects; the flag makes the next tick stop instead
    // of adding to a dead message.
    streaming->finished = g_signal_connect(
        message, "finished",
        G_CALLBACK(+[](SoupServerMessage*, gpointer data) { static_cast<Streaming*>(data)->done = true; }), streaming);
    auto tick = [](gpointer data) -> gboolean {
      auto* st = static_cast<Streaming*>(data);
      if (st->done) return G_SOURCE_REMOVE;
      SoupMessageBody* body = soup_server_message_get_response_body(st->message);
      if (st->next < st->chunks.size()) {
        const std::string& chunk = st->chunks[st->next++];
        // Copied into the body, as the chunk belongs to the struct that the timer's clean-up
        // deletes.
        soup_message_body_append(body, SOUP_MEMORY_COPY, chunk.data(), chunk.size());
      }
      const bool last = st->next >= st->chunks.size();
      if (last) soup_message_body_complete(body);
      // Wakes the sending again, since libsoup waits once it has written all it was given.
      soup_server_message_unpause(st->message);
      return last ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
    };
    // An interval of 0 becomes 1 ms, so that other work in the main loop gets its turn between
    // chunks.
    streaming->id =
        g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(std::max<std::int64_t>(1, entry.interval.count())),
                           tick, streaming, [](gpointer data) {
                             auto* st = static_cast<Streaming*>(data);
                             std::erase(st->impl->pending, st->id);
                             // The handler's data is the struct deleted just below, and the
                             // message can outlive it, so the handler has to go first.
                             g_signal_handler_disconnect(st->message, st->finished);
                             g_object_unref(st->message);
                             delete st;
                           });
    pending.push_back(streaming->id);
    tick(streaming);  // the first chunk at once
  }

  // Writes the answer on the bare connection, so that the head can promise more than the body
  // holds, and closes it. The client reads in another process, so a blocking write ends.
  static void cutShort(SoupServerMessage* message, const Entry& entry) {
    // Taking the connection away from libsoup means that it writes no answer of its own; from here
    // the stream is ours to close and release.
    GIOStream* stream = soup_server_message_steal_connection(message);
    if (stream == nullptr) return;
    // With a body of 1000 bytes and a declared length of 5000, the client still expects 4000 bytes
    // when the connection closes.
    std::string head = "HTTP/1.1 200 OK\r\nContent-Type: " + entry.response.contentType +
                       "\r\nContent-Length: " + std::to_string(entry.declaredLength) + "\r\nConnection: close\r\n";
    for (const auto& [name, value] : entry.response.headers) head += name + ": " + value + "\r\n";
    head += "\r\n";
    GOutputStream* out = g_io_stream_get_output_stream(stream);
    g_output_stream_write_all(out, head.data(), head.size(), nullptr, nullptr, nullptr);
    g_output_stream_write_all(out, entry.response.body.data(), entry.response.body.size(), nullptr, nullptr, nullptr);
    g_io_stream_close(stream, nullptr, nullptr);
    g_object_unref(stream);
  }

  // Each branch records the request before answering it, so `hits` rises when a request arrives,
  // not when its answer is complete; delayed and dropped requests count too.
  static void callback(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    Request request = readRequest(message);
    // The table's transparent comparison allows a search by view without building a string. The
    // match is exact, with no prefixes or patterns.
    auto it = self->table.find(std::string_view(path));
    if (it == self->table.end()) {
      self->owner->requests_.push_back(std::move(request));
      fill(message, Response{.status = 404, .body = htmlBody(404)});
      return;
    }
    const Entry& entry = it->second;
    switch (entry.kind) {
      case Entry::Kind::Answer:
        self->owner->requests_.push_back(std::move(request));
        self->answer(message, entry.response);
        return;
      case Entry::Kind::Computed: {
        // Recorded as a copy, because the handler still needs the request.
        self->owner->requests_.push_back(request);
        self->answer(message, entry.handler(request));
        return;
      }
      case Entry::Kind::Stream:
        self->owner->requests_.push_back(std::move(request));
        self->streamChunks(message, entry);
        return;
      case Entry::Kind::CutShort:
        self->owner->requests_.push_back(std::move(request));
        cutShort(message, entry);
        return;
      case Entry::Kind::Drop: {
        self->owner->requests_.push_back(std::move(request));
        GIOStream* stream = soup_server_message_steal_connection(message);
        if (stream != nullptr) {
          g_io_stream_close(stream, nullptr, nullptr);
          g_object_unref(stream);
        }
        return;
      }
      case Entry::Kind::SignIn: {
        if (credentialMatches(request, entry.credential)) {
          // Set only on this branch, so a refused attempt is recorded with an empty user. A client
          // that first asks without a credential therefore leaves two records: one without a user,
          // one with.
          request.signedInUser = entry.credential.user;
          self->owner->requests_.push_back(std::move(request));
          self->answer(message, entry.response);
          return;
        }
        self->owner->requests_.push_back(std::move(request));
        Response ask{.status = 401, .body = htmlBody(401)};
        ask.headers.emplace_back("WWW-Authenticate", "Basic realm=\"" + entry.credential.realm + "\"");
        // `fill` rather than `answer`: the question for the credential is never held back.
        fill(message, ask);
        return;
      }
    }
  }
};

TestServer::TestServer(Tls tls) : impl_(std::make_unique<Impl>()) {
  impl_->owner = this;
  if (tls == Tls::On) {
    const SelfSignedCertificate made = SelfSignedCertificate::make();
    certificatePem_ = made.certificatePem;
    GError* error = nullptr;
    // Certificate and key are joined into one PEM text, so that the resulting object holds the
    // private key the server needs for its handshakes.
    GTlsCertificate* certificate =
        g_tls_certificate_new_from_pem((made.certificatePem + made.privateKeyPem).c_str(), -1, &error);
    if (certificate == nullptr) {
      std::string message = error->message;
      g_error_free(error);
      throw std::runtime_error("test server certificate: " + message);
    }
    impl_->server = soup_server_new("tls-certificate", certificate, nullptr);
    g_object_unref(certificate);
  } else {
    impl_->server = soup_server_new(nullptr, nullptr);
  }
  // A null path registers the callback for every path, which leaves the choice, including the 404,
  // to the table.
  soup_server_add_handler(impl_->server, nullptr, &Impl::callback, impl_.get(), nullptr);

  GError* error = nullptr;
  // Port 0 lets the system choose. The plain port is opened in both modes, the HTTPS one only with
  // Tls::On. Either failure leaves `error` set for the message below, and the exception destroys
  // `impl_`, which shuts the server down.
  if (!soup_server_listen_local(impl_->server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error) ||
      (tls == Tls::On &&
       !soup_server_listen_local(
           impl_->server, 0,
           static_cast<SoupServerListenOptions>(SOUP_SERVER_LISTEN_IPV4_ONLY | SOUP_SERVER_LISTEN_HTTPS), &error))) {
    std::string message = error->message;
    g_error_free(error);
    throw std::runtime_error("test server: " + message);
  }
  // The chosen ports are known only after listening, so they are read back from the server's
  // addresses and told apart by scheme.
  GSList* uris = soup_server_get_uris(impl_->server);
  for (GSList* item = uris; item != nullptr; item = item->next) {
    auto* uri = static_cast<GUri*>(item->data);
    const auto port = static_cast<std::uint16_t>(g_uri_get_port(uri));
    if (std::string_view(g_uri_get_scheme(uri)) == "https")
      tlsPort_ = port;
    else
      port_ = port;
  }
  g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
}

TestServer::~TestServer() {
  // -1 means that `refusedPort` was never asked for.
  if (refusedSocket_ >= 0) ::close(refusedSocket_);
}

std::string TestServer::url(std::string_view path, Host host) const {
  return "http://" + hostName(host) + ":" + std::to_string(port_) + std::string(path);
}

std::string TestServer::tlsUrl(std::string_view path, Host host) const {
  // The port stays 0 unless the constructor opened an HTTPS listener.
  if (tlsPort_ == 0) throw std::logic_error("TestServer::tlsUrl needs Tls::On");
  return "https://" + hostName(host) + ":" + std::to_string(tlsPort_) + std::string(path);
}

std::uint16_t TestServer::refusedPort() {
  // Later calls give the same port; one socket is enough.
  if (refusedSocket_ >= 0) return refusedPort_;
  // A port bound without listening, and kept bound while the server lives: the system refuses
  // connections to it, and no other program on the machine can take it meanwhile.
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) throw std::runtime_error("refusedPort: socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port in `address` is still 0, so bind picks a free one and getsockname writes it back, in
  // network byte order.
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    throw std::runtime_error("refusedPort: bind");
  }
  // Stored only once both calls have succeeded; on failure the descriptor has already been closed.
  refusedSocket_ = fd;
  refusedPort_ = ntohs(address.sin_port);
  return refusedPort_;
}

void TestServer::respond(std::string path, Response response) {
  // Assignment replaces the whole entry, so nothing of an earlier kind for this path remains.
  impl_->table[std::move(path)] = Entry{.kind = Entry::Kind::Answer, .response = std::move(response)};
}

void TestServer::page(std::string path, std::string html) {
  respond(std::move(path), Response{.body = std::move(html)});
}

void TestServer::redirect(std::string path, std::string to, unsigned status) {
  Response response{.status = status, .body = htmlBody(status)};
  response.headers.emplace_back("Location", std::move(to));
  respond(std::move(path), std::move(response));
}

void TestServer::slow(std::string path, std::chrono::milliseconds delay, std::string html) {
  respond(std::move(path), Response{.body = std::move(html), .delay = delay});
}

void TestServer::fail(std::string path, unsigned status) {
  respond(std::move(path), Response{.status = status, .body = htmlBody(status)});
}

void TestServer::dropConnection(std::string path) { impl_->table[std::move(path)] = Entry{.kind = Entry::Kind::Drop}; }

void TestServer::signIn(std::string path, Credential credential, std::string html) {
  // The response is the page for an accepted sign-in; the callback builds the 401 itself from the
  // realm.
  impl_->table[std::move(path)] = Entry{
      .kind = Entry::Kind::SignIn, .response = Response{.body = std::move(html)}, .credential = std::move(credential)};
}

void TestServer::attachment(std::string path, std::string fileName, std::string bytes, std::string contentType) {
  Response response{.contentType = std::move(contentType), .body = std::move(bytes)};
  response.headers.emplace_back("Content-Disposition", "attachment; filename=\"" + fileName + "\"");
  respond(std::move(path), std::move(response));
}

void TestServer::stream(std::string path, std::vector<std::string> chunks, std::chrono::milliseconds interval,
                        Response head) {
  impl_->table[std::move(path)] = Entry{
      .kind = Entry::Kind::Stream, .response = std::move(head), .chunks = std::move(chunks), .interval = interval};
}

void TestServer::cutShort(std::string path, Response response, std::uint64_t declaredLength) {
  impl_->table[std::move(path)] =
      Entry{.kind = Entry::Kind::CutShort, .response = std::move(response), .declaredLength = declaredLength};
}

void TestServer::handle(std::string path, std::function<Response(const Request&)> handler) {
  // The handler runs inside the server's callback, once per request, and a delay in the response
  // it returns is honoured.
  impl_->table[std::move(path)] = Entry{.kind = Entry::Kind::Computed, .handler = std::move(handler)};
}

std::vector<Request> TestServer::requests(std::string_view path) const {
  std::vector<Request> out;
  // Compares the path without its query: a request for "/a?x=1" is found under "/a". The results
  // are copies and stay valid after `forgetRequests`.
  for (const Request& request : requests_)
    if (request.path == path) out.push_back(request);
  return out;
}

int TestServer::hits(std::string_view path) const {
  return static_cast<int>(
      std::count_if(requests_.begin(), requests_.end(), [&](const Request& request) { return request.path == path; }));
}

}  // namespace velmora::testsupport
