/*
 * Exercises TestServer over real HTTP and TLS connections, with the server and a libsoup client
 * sharing one thread's main loop. Most tests register answers by path, fetch them through
 * Client::get, which spins that loop until the request finishes, and check the Reply it fills.
 * Some then ask the server what it recorded, such as hit counts, queries or the Host header. The
 * teardown test drives libsoup directly instead, because it must destroy the server while requests
 * are still pending.
 */
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "tests/support/MainLoop.hpp"
#include "tests/support/TestServer.hpp"

namespace velmora::testsupport {
namespace {

using namespace std::chrono_literals;

// Plain copy of one exchange's outcome, so tests can inspect it after the libsoup objects are
// released.
struct Reply {
  unsigned status = 0;
  std::string body;
  std::string error;  // the client's error, "" when an answer arrived
  // Kept without its GError domain. Zero is also G_IO_ERROR_FAILED, so a failure is recognised by
  // a non-empty error, not by this number.
  int errorCode = 0;
  std::string disposition;
  std::string location;
};

// libsoup's client on the same main context as the server, as a web view's network process would
// reach it (only asynchronously: a blocking call would stop the server too).
class Client {
 public:
  Client() : session_(soup_session_new()) {}
  ~Client() { g_object_unref(session_); }

  // Starts an asynchronous request, then spins the main loop until the callback sets done, which
  // lets the server answer in the meantime. The authorization argument is the complete header
  // value, scheme included.
  Reply get(const std::string& url, const char* authorization = nullptr, bool acceptAnyCertificate = false) {
    SoupMessage* message = soup_message_new("GET", url.c_str());
    // Without this flag libsoup would follow "/old" to "/", hiding the 302 and its Location and
    // adding a hit to "/".
    soup_message_add_flags(message, SOUP_MESSAGE_NO_REDIRECT);
    if (authorization != nullptr)
      soup_message_headers_append(soup_message_get_request_headers(message), "Authorization", authorization);
    // Returning TRUE accepts the certificate despite its errors. The unary plus turns the lambda
    // into a plain function pointer, which G_CALLBACK needs for its cast.
    if (acceptAnyCertificate)
      g_signal_connect(message, "accept-certificate",
                       G_CALLBACK(+[](SoupMessage*, GTlsCertificate*, GTlsCertificateFlags) { return TRUE; }), nullptr);
    struct State {
      bool done = false;
      GBytes* bytes = nullptr;
      GError* error = nullptr;
    } state;
    soup_session_send_and_read_async(
        session_, message, G_PRIORITY_DEFAULT, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* s = static_cast<State*>(data);
          // Finishing yields either bytes or an error, and the caller owns whichever is set, hence
          // the separate frees below.
          s->bytes = soup_session_send_and_read_finish(SOUP_SESSION(source), result, &s->error);
          s->done = true;
        },
        &state);
    EXPECT_TRUE(spinUntil([&] { return state.done; }));
    Reply reply;
    reply.status = soup_message_get_status(message);
    if (state.error != nullptr) {
      reply.error = state.error->message;
      reply.errorCode = state.error->code;
      g_error_free(state.error);
    }
    if (state.bytes != nullptr) {
      gsize size = 0;
      const auto* data = static_cast<const char*>(g_bytes_get_data(state.bytes, &size));
      // GLib may return a null pointer for empty bytes, so an empty literal with size 0 stands in
      // for it.
      reply.body.assign(data != nullptr ? data : "", size);
      g_bytes_unref(state.bytes);
    }
    SoupMessageHeaders* headers = soup_message_get_response_headers(message);
    if (const char* d = soup_message_headers_get_one(headers, "Content-Disposition")) reply.disposition = d;
    if (const char* l = soup_message_headers_get_one(headers, "Location")) reply.location = l;
    // Released only now because the status and the response headers are read from the message.
    g_object_unref(message);
    return reply;
  }

 private:
  SoupSession* session_;
};

TEST(TestServer, AnswersFromItsTable) {
  TestServer server;
  server.page("/", "<p>home");
  server.redirect("/old", "/");
  server.fail("/broken", 503);
  server.attachment("/file", "report.pdf", "%PDF", "application/pdf");
  server.handle("/echo", [](const Request& request) { return Response{.body = "q=" + request.query}; });

  struct Case {
    std::string path;
    unsigned status;
    std::string bodyPart;
  };
  // Bodies are matched by substring. For "/echo?a=1" the handler receives the query "a=1" and
  // answers "q=a=1".
  const Case cases[] = {
      {"/", 200, "<p>home"},    {"/old", 302, "302"},   {"/broken", 503, "503"},
      {"/missing", 404, "404"}, {"/file", 200, "%PDF"}, {"/echo?a=1", 200, "q=a=1"},
  };
  Client client;
  for (const Case& c : cases) {
    const Reply reply = client.get(server.url(c.path));
    EXPECT_EQ(reply.status, c.status) << c.path;
    EXPECT_NE(reply.body.find(c.bodyPart), std::string::npos) << c.path << ": " << reply.body;
  }
  EXPECT_EQ(client.get(server.url("/old")).location, "/");
  EXPECT_EQ(client.get(server.url("/file")).disposition, "attachment; filename=\"report.pdf\"");
  // "/" and "/echo" were fetched once each, in the loop; "/old" and "/file" were fetched again
  // above. The "/echo" hit is looked up by path without its query.
  EXPECT_EQ(server.hits("/"), 1);
  EXPECT_EQ(server.hits("/echo"), 1);
  EXPECT_EQ(server.requests("/echo").front().query, "a=1");
}

TEST(TestServer, HoldsASlowAnswerBackWhileTheLoopRuns) {
  TestServer server;
  server.slow("/slow", 300ms, "late");
  Client client;
  const auto start = std::chrono::steady_clock::now();
  const Reply reply = client.get(server.url("/slow"));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
  EXPECT_EQ(reply.body, "late");
}

TEST(TestServer, StreamsABodyInChunksOverTime) {
  TestServer server;
  Response head{.contentType = "application/octet-stream"};
  head.headers.emplace_back("Content-Disposition", "attachment; filename=\"big.bin\"");
  server.stream("/big", {"one-", "two-", "three"}, 100ms, head);
  Client client;
  const auto start = std::chrono::steady_clock::now();
  const Reply reply = client.get(server.url("/big"));
  // Three chunks have two 100ms gaps between them, so the whole body takes at least 200ms.
  EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);
  EXPECT_EQ(reply.status, 200u);
  EXPECT_EQ(reply.body, "one-two-three");
  EXPECT_EQ(reply.disposition, "attachment; filename=\"big.bin\"");
}

TEST(TestServer, GoesAwayWhileAnswersAreHeldBack) {
  // Held by pointer so the server can be destroyed in the middle of the test.
  auto server = std::make_unique<TestServer>();
  // Both delays far exceed the test's own 50ms spin, so the answers are still outstanding at
  // teardown.
  server->slow("/slow", 5s, "late");
  server->stream("/stream", {"a", "b", "c"}, 1s);
  SoupSession* session = soup_session_new();
  for (const char* path : {"/slow", "/stream"}) {
    SoupMessage* message = soup_message_new("GET", server->url(path).c_str());
    soup_session_send_async(session, message, G_PRIORITY_DEFAULT, nullptr, nullptr, nullptr);
    // The session holds its own reference while the request is in flight.
    g_object_unref(message);
  }
  // Both requests must have reached the server first, or the reset would not cover answers being
  // held back.
  ASSERT_TRUE(spinUntil([&] { return server->hits("/slow") == 1 && server->hits("/stream") == 1; }));
  server.reset();
  // Keeps the loop running after the server is gone, so work left ready by its teardown is
  // dispatched here. The test passes by getting through this without a crash.
  spinFor(50ms);
  soup_session_abort(session);
  g_object_unref(session);
}

TEST(TestServer, AsksForASignInAndAcceptsOnlyTheRightOne) {
  TestServer server;
  server.signIn("/private", {.realm = "Test", .user = "ann", .password = "secret"}, "inside");
  Client client;
  EXPECT_EQ(client.get(server.url("/private")).status, 401u);
  EXPECT_EQ(client.get(server.url("/private"), "Basic YW5uOndyb25n").status, 401u);  // ann:wrong
  const Reply reply = client.get(server.url("/private"), "Basic YW5uOnNlY3JldA==");  // ann:secret
  EXPECT_EQ(reply.status, 200u);
  EXPECT_EQ(reply.body, "inside");
  // The last recorded request is the one with the right password, after the two that got 401.
  EXPECT_EQ(server.requests("/private").back().signedInUser, "ann");
}

TEST(TestServer, NetworkFailures) {
  TestServer server;
  server.dropConnection("/cut");
  Client client;
  EXPECT_FALSE(client.get(server.url("/cut")).error.empty());
  const Reply refused = client.get("http://127.0.0.1:" + std::to_string(server.refusedPort()) + "/");
  // Compares the code alone, so the message is printed to help identify a different failure.
  EXPECT_EQ(refused.errorCode, G_IO_ERROR_CONNECTION_REFUSED) << refused.error;
}

TEST(TestServer, ServesTlsWithACertificateNoOneTrusts) {
  TestServer server(TestServer::Tls::On);
  server.page("/", "secure");
  // Fatal checks, since the fetches below make sense only with a separate TLS port.
  ASSERT_NE(server.tlsPort(), 0);
  ASSERT_NE(server.tlsPort(), server.port());
  Client client;
  // The default client rejects the certificate, so the request ends in an error.
  EXPECT_FALSE(client.get(server.tlsUrl("/")).error.empty());
  const Reply accepted = client.get(server.tlsUrl("/", TestServer::Host::Localhost), nullptr, true);
  EXPECT_EQ(accepted.status, 200u) << accepted.error;
  EXPECT_EQ(accepted.body, "secure");
  // The Host header carries the name and port from the URL, showing that the request came in
  // through the localhost form.
  EXPECT_EQ(server.requests("/").back().host, "localhost:" + std::to_string(server.tlsPort()));
  EXPECT_NE(server.certificatePem().find("BEGIN CERTIFICATE"), std::string::npos);
}

}  // namespace
}  // namespace velmora::testsupport
