#include <webkit/webkit.h>

#include <string>
#include <vector>

#include "shell/pages/tests/gui/ObserverFixture.hpp"

// A certificate refusal always ends in its error page, also when the engine drops the load as a
// cancelled network operation (its connection opened ahead of the load was refused).
namespace velmora::pages::testing {
namespace {

namespace vi = velmora_interface;

TEST_F(PageObserverTest, ASelfSignedCertificateShowsItsErrorPageEveryTimeAfterAnotherPage) {
  server.page("/a", "<title>A</title>");
  server.page("/b", "<title>B</title>");
  observe();
  for (int round = 0; round < 20; ++round) {
    loadAndWaitForEnd(server.url(round % 2 == 0 ? "/a" : "/b"));
    ASSERT_EQ(reports.events, (std::vector<std::string>{"commit", "end:finished"})) << round;
    reports.failures.clear();
    loadAndWaitForEnd(server.tlsUrl("/"));
    EXPECT_EQ(reports.events, (std::vector<std::string>{"failure", "end:failed"})) << round;
    ASSERT_EQ(reports.failures.size(), 1u) << round;
    EXPECT_EQ(reports.failures[0].page.kind, vi::ErrorKind::notPrivate) << round;
    EXPECT_EQ(reports.failures[0].url->text(), server.tlsUrl("/")) << round;
    ASSERT_TRUE(reports.failures[0].trust.has_value()) << round;
    EXPECT_TRUE(reports.failures[0].trust->certificate) << round;
  }
  EXPECT_EQ(server.hits("/"), 0);
}

// The engine's own signal, as it comes when a load's connection is dropped: decided by what was
// navigated to last (a page on the plain server here, so nothing is opened again).
TEST_F(PageObserverTest, ACancelledLoadShowsAPageOnlyWhenTheNetworkDroppedASecureOne) {
  server.page("/", "<title>Home</title>");
  struct Case {
    const char* name;
    GQuark domain;
    int code;
    std::string uri;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"dropped secure", G_IO_ERROR, G_IO_ERROR_CANCELLED, "https://127.0.0.1:1/", {"failure", "end:failed"}},
      {"dropped plain", G_IO_ERROR, G_IO_ERROR_CANCELLED, "http://127.0.0.1:1/", {"end:stopped"}},
      {"stopped secure", WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED, "https://127.0.0.1:1/", {"end:stopped"}},
  };
  observe();
  for (const Case& c : cases) {
    loadAndWaitForEnd(server.url("/"));
    reports.events.clear();
    reports.failures.clear();
    GError* error = g_error_new_literal(c.domain, c.code, "cancelled");
    gboolean handled = FALSE;
    g_signal_emit_by_name(view.get(), "load-failed", WEBKIT_LOAD_STARTED, c.uri.c_str(), error, &handled);
    g_error_free(error);
    testsupport::spinFor(std::chrono::milliseconds(100));
    EXPECT_EQ(reports.events, c.events) << c.name;
    if (c.events.front() == "failure") {
      ASSERT_EQ(reports.failures.size(), 1u);
      EXPECT_NE(reports.failures[0].page.kind, vi::ErrorKind::notPrivate) << reports.failures[0].page.heading;
      EXPECT_FALSE(reports.failures[0].trust.has_value());
      EXPECT_EQ(reports.failures[0].url->text(), c.uri);
    }
  }
}

}  // namespace
}  // namespace velmora::pages::testing
