#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The one local web server of the GUI tests.
//
// A TestServer lives in the test process and answers on 127.0.0.1 only, on ports the system picks,
// from the thread-default GLib main context of the thread that made it (the main context in a GUI
// test). It answers only while that context runs: a test that waits for a page must spin the loop
// (tests/support/MainLoop.hpp), never sleep. WebKit's network process is another process, so a web
// view in the test reaches the server like any other site.
//
//   velmora::testsupport::TestServer server(velmora::testsupport::TestServer::Tls::On);
//   server.page("/", "<title>Hello</title><p>hi");
//   server.redirect("/old", "/");
//   server.slow("/slow", std::chrono::seconds(5), "<p>late");
//   server.fail("/broken", 500);
//   server.dropConnection("/cut");
//   server.signIn("/private", {.realm = "Test", .user = "ann", .password = "secret"}, "<p>in");
//   server.attachment("/file.bin", "report.pdf", "%PDF-1.4 ...", "application/pdf");
//   server.cutShort("/cut.bin", {.body = std::string(1000, 'x')}, 5000);  // 1000 of 5000 bytes
//   webkit_web_view_load_uri(view, server.url("/").c_str());
//   spinUntil([&] { return server.hits("/") == 1; });
//   webkit_web_view_load_uri(view, server.tlsUrl("/").c_str());  // self-signed, made at run time
//
// Paths not in the table answer 404 with a small HTML body. Every request is recorded.
namespace velmora::testsupport {

// One answer of the table.
struct Response {
  unsigned status = 200;
  std::string contentType = "text/html; charset=utf-8";
  std::string body;
  // Extra response headers, in order (e.g. {"Content-Disposition", "attachment"}).
  std::vector<std::pair<std::string, std::string>> headers;
  // How long the server holds the answer back (the connection stays open meanwhile).
  std::chrono::milliseconds delay{0};
};

// One request the server received.
struct Request {
  std::string method;
  std::string path;                            // without the query
  std::string query;                           // "" when none
  std::string host;                            // the Host header, e.g. "127.0.0.1:41234"
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;
  // The user name of a basic sign-in the server accepted; "" when none.
  std::string signedInUser;
};

// A basic sign-in: the server asks for it with 401 and the realm, and accepts only this pair.
struct Credential {
  std::string realm = "Velmora Test";
  std::string user;
  std::string password;
};

class TestServer {
 public:
  enum class Tls { Off, On };
  // The host name in an address: the same server, but a different site to the browser.
  enum class Host { Loopback, Localhost };

  // Starts listening at once. With Tls::On a second port speaks HTTPS with a self-signed
  // certificate for 127.0.0.1 and localhost made at run time (no browser trusts it).
  explicit TestServer(Tls tls = Tls::Off);
  ~TestServer();
  TestServer(const TestServer&) = delete;
  TestServer& operator=(const TestServer&) = delete;

  // "http://127.0.0.1:PORT" + path (path starts with "/"); Host::Localhost gives "http://localhost:PORT".
  std::string url(std::string_view path, Host host = Host::Loopback) const;
  // "https://127.0.0.1:TLSPORT" + path; needs Tls::On.
  std::string tlsUrl(std::string_view path, Host host = Host::Loopback) const;
  std::uint16_t port() const { return port_; }
  std::uint16_t tlsPort() const { return tlsPort_; }
  // The certificate of the TLS port, PEM.
  const std::string& certificatePem() const { return certificatePem_; }

  // A port on 127.0.0.1 where nothing listens while this server lives: connecting is refused.
  std::uint16_t refusedPort();

  // The table. A later entry for the same path replaces the earlier one.
  void respond(std::string path, Response response);
  // 200 text/html.
  void page(std::string path, std::string html);
  // 302 (or the given status) to a path of this server or any address.
  void redirect(std::string path, std::string to, unsigned status = 302);
  // The page, held back for the delay.
  void slow(std::string path, std::chrono::milliseconds delay, std::string html);
  // An error status with a small HTML body.
  void fail(std::string path, unsigned status = 500);
  // The connection is closed without any answer (a network failure to the client).
  void dropConnection(std::string path);
  // 401 with WWW-Authenticate Basic until the request carries the credential; then the page.
  void signIn(std::string path, Credential credential, std::string html);
  // A body with "Content-Disposition: attachment; filename=..." (a download in a browser).
  void attachment(std::string path, std::string fileName, std::string bytes,
                  std::string contentType = "application/octet-stream");
  // The body in chunks, one every `interval` (the first at once), with chunked encoding and no
  // length told ahead: a download with progress, a page that keeps loading. Status and headers come
  // from `head`; its body and delay are not used. A "Content-Length" among its headers is told
  // ahead instead of chunked encoding: a download whose size is known.
  void stream(std::string path, std::vector<std::string> chunks, std::chrono::milliseconds interval,
              Response head = {});
  // A status line and headers declaring a Content-Length of `declaredLength`, then only the
  // response's body, and the connection closes: a transfer cut short. The content type and headers
  // come from `response`; its status and delay are not used.
  void cutShort(std::string path, Response response, std::uint64_t declaredLength);
  // Any answer computed from the request.
  void handle(std::string path, std::function<Response(const Request&)> handler);

  // Every request received so far, oldest first; or those for one path.
  const std::vector<Request>& requests() const { return requests_; }
  std::vector<Request> requests(std::string_view path) const;
  int hits(std::string_view path) const;
  void forgetRequests() { requests_.clear(); }

 private:
  struct Entry;
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::vector<Request> requests_;
  std::uint16_t port_ = 0;
  std::uint16_t tlsPort_ = 0;
  std::string certificatePem_;
  int refusedSocket_ = -1;
  std::uint16_t refusedPort_ = 0;
};

}  // namespace velmora::testsupport
