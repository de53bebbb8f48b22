#include <webkit/webkit.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "shell/pages/PageObserver.hpp"
#include "shell/pages/WebPage.hpp"
#include "shell/pages/tests/gui/ObserverFixture.hpp"

namespace velmora::pages::testing {
namespace {

namespace vi = velmora_interface;

TEST_F(PageObserverTest, AGoodLoadCommitsThenFinishes) {
  server.page("/", "<title>Home</title><p>hello");
  observe();
  loadAndWaitForEnd(server.url("/"));
  EXPECT_EQ(reports.events, (std::vector<std::string>{"commit", "end:finished"}));
  ASSERT_FALSE(reports.states.empty());
  EXPECT_TRUE(
      testsupport::spinUntil([&] { return reports.states.back().title == std::optional<std::string>("Home"); }));
  const browser::PageState& last = reports.states.back();
  EXPECT_EQ(last.url->text(), server.url("/"));
  EXPECT_EQ(last.title, std::optional<std::string>("Home"));
  EXPECT_FALSE(last.isLoading);
  EXPECT_FALSE(last.isProvisional);
  EXPECT_TRUE(last.hasCommittedPage);
  EXPECT_FALSE(last.hasOnlySecureContent);
  EXPECT_TRUE(observer->hasCommitted());
}

TEST_F(PageObserverTest, FailedLoadsShowTheCoresErrorPagesAndNeverFinish) {
  observe();
  struct Case {
    std::string uri;
    vi::ErrorKind kind;
    bool trust;
  };
  const Case cases[] = {
      {"http://127.0.0.1:" + std::to_string(server.refusedPort()) + "/", vi::ErrorKind::noResponse, false},
      {"http://no-such-host.invalid/", vi::ErrorKind::notFound, false},
      {server.tlsUrl("/"), vi::ErrorKind::notPrivate, true},
      // A restricted port: the engine puts an empty page in its place without a failure of its own.
      {"http://127.0.0.1:7/", vi::ErrorKind::failed, false},
  };
  for (const Case& c : cases) {
    reports.failures.clear();
    loadAndWaitForEnd(c.uri);
    EXPECT_EQ(reports.events, (std::vector<std::string>{"failure", "end:failed"})) << c.uri;
    ASSERT_EQ(reports.failures.size(), 1u) << c.uri;
    EXPECT_EQ(reports.failures[0].page.kind, c.kind) << c.uri << " " << reports.failures[0].page.heading;
    EXPECT_EQ(reports.failures[0].url->text(), c.uri);
    EXPECT_EQ(reports.failures[0].trust.has_value(), c.trust) << c.uri;
  }
  EXPECT_EQ(server.hits("/"), 0);
}

TEST_F(PageObserverTest, AStoppedLoadEndsWithoutAnErrorPageAndNoLongerLoading) {
  // Stopped before the answer came, and stopped while the committed page still streams in.
  server.slow("/slow", 5s, "<p>late");
  // The engine commits once it has enough of the body to judge its type: the first chunk is long.
  server.stream("/stream", {"<title>Streaming</title><p>first" + std::string(2048, ' '), "<p>second", "<p>third"}, 5s);
  struct Case {
    std::string path;
    bool waitForServer;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {"/slow", false, {"end:stopped"}},
      {"/slow", true, {"end:stopped"}},
      {"/stream", true, {"commit", "end:stopped"}},
  };
  observe();
  for (const Case& c : cases) {
    reports.events.clear();
    reports.states.clear();
    webkit_web_view_load_uri(view.get(), server.url(c.path).c_str());
    if (c.waitForServer) {
      ASSERT_TRUE(testsupport::spinUntil([&] { return server.hits(c.path) > 0; })) << c.path;
      // A load that follows one stopped before it began is reported as loading again.
      ASSERT_TRUE(testsupport::spinUntil([&] { return !reports.states.empty() && reports.states.back().isLoading; }))
          << c.path;
    }
    if (c.path == "/stream") {
      ASSERT_TRUE(testsupport::spinUntil([&] { return reports.count("commit") == 1; }));
    }
    ASSERT_TRUE(webkit_web_view_is_loading(view.get())) << c.path;
    webkit_web_view_stop_loading(view.get());
    observer->loadStopped();
    ASSERT_TRUE(testsupport::spinUntil([&] { return reports.ended(); })) << c.path;
    testsupport::spinFor(100ms);
    EXPECT_EQ(reports.events, c.events) << c.path;
    EXPECT_TRUE(reports.failures.empty()) << c.path;
    ASSERT_FALSE(reports.states.empty()) << c.path;
    EXPECT_FALSE(reports.states.back().isLoading) << c.path;
  }
}

TEST_F(PageObserverTest, TheAddressOpenedAgainRightAfterAStopLoadsEveryTime) {
  // The user stops a load before it began and opens the same address again at once. Under load
  // the engine could drop that second load after it started, with no request, failure or end; it
  // happened to the first loads of a new page, so every round takes a new one.
  server.slow("/again", 150ms, "<title>Again</title>");
  for (int round = 0; round < 20; ++round) {
    observer.reset();
    window.reset();
    view = factory->makeWebView(LoginGroup::shared());
    window = std::make_unique<PageWindow>(view);
    observe();
    reports.events.clear();
    webkit_web_view_load_uri(view.get(), server.url("/again").c_str());
    webkit_web_view_stop_loading(view.get());
    observer->loadStopped();
    ASSERT_TRUE(testsupport::spinUntil([&] { return reports.ended(); })) << round;
    reports.events.clear();
    reports.states.clear();
    webkit_web_view_load_uri(view.get(), server.url("/again").c_str());
    const bool ended = testsupport::spinUntil([&] { return reports.count("end:finished") == 1; }, 30s);
    ASSERT_TRUE(ended) << "round " << round << ": " << ::testing::PrintToString(reports.events) << ", loading "
                       << webkit_web_view_is_loading(view.get());
    EXPECT_TRUE(reports.failures.empty()) << round;
    ASSERT_FALSE(reports.states.empty());
    EXPECT_FALSE(reports.states.back().isLoading) << round;
  }
}

// A load that began, and so reached its site, but did not commit in time.
TEST_F(PageObserverTest, ALoadThatDoesNotCommitInTimeFailsAsTimedOut) {
  server.page("/", "<title>first</title>");
  server.slow("/slow", 5s, "<p>late");
  // The page's web process runs already, so the short limit is not spent on starting it: a load
  // that never begins is no site's fault.
  observe();
  loadAndWaitForEnd(server.url("/"));
  observe(browser::FormResubmission::asks, 1000ms);
  loadAndWaitForEnd(server.url("/slow"));
  EXPECT_EQ(server.hits("/slow"), 1);
  EXPECT_EQ(reports.events, (std::vector<std::string>{"failure", "end:failed"}));
  ASSERT_EQ(reports.failures.size(), 1u);
  EXPECT_EQ(reports.failures[0].page.kind, vi::ErrorKind::noResponse);
}

TEST_F(PageObserverTest, SignInIsAskedForTheSameSiteOnlyAndKeptForTheSession) {
  server.signIn("/private", {.realm = "Test", .user = "ann", .password = "secret"}, "<title>inside</title>");
  // The page on 127.0.0.1 embeds a picture from localhost, another site that asks for a sign-in.
  server.page("/embeds", "<title>embeds</title><img src='" +
                             server.url("/private", testsupport::TestServer::Host::Localhost) + "'>");
  observe();
  loadAndWaitForEnd(server.url("/embeds"));
  ASSERT_TRUE(testsupport::spinUntil([&] { return server.hits("/private") >= 1; }));
  testsupport::spinFor(200ms);
  EXPECT_TRUE(reports.signIns.empty());
  for (const testsupport::Request& request : server.requests("/private")) EXPECT_EQ(request.signedInUser, "");

  reports.events.clear();
  webkit_web_view_load_uri(view.get(), server.url("/private").c_str());
  ASSERT_TRUE(testsupport::spinUntil([&] { return !reports.signIns.empty(); }));
  const std::shared_ptr<browser::PageDialog> dialog = reports.signIns.front();
  const auto* kind = std::get_if<browser::PageDialog::SignIn>(&dialog->kind());
  ASSERT_NE(kind, nullptr);
  EXPECT_FALSE(kind->failed);
  EXPECT_EQ(dialog->host(), "127.0.0.1");
  EXPECT_EQ(dialog->port(), server.port());
  // A wrong password is asked again, as a failed attempt with the name proposed.
  EXPECT_TRUE(dialog->answer(browser::PageDialog::SignInAnswer{"ann", "wrong"}));
  EXPECT_FALSE(dialog->answer(browser::PageDialog::SignInAnswer{"ann", "secret"}));
  ASSERT_TRUE(testsupport::spinUntil([&] { return reports.signIns.size() == 2; }));
  const std::shared_ptr<browser::PageDialog> again = reports.signIns.back();
  const auto* retry = std::get_if<browser::PageDialog::SignIn>(&again->kind());
  ASSERT_NE(retry, nullptr);
  EXPECT_TRUE(retry->failed);
  EXPECT_EQ(retry->user, std::optional<std::string>("ann"));
  EXPECT_TRUE(again->answer(browser::PageDialog::SignInAnswer{"ann", "secret"}));
  ASSERT_TRUE(testsupport::spinUntil([&] { return reports.ended(); }));
  EXPECT_EQ(server.requests("/private").back().signedInUser, "ann");
  EXPECT_EQ(reports.count("end:finished"), 1);
}

// A proxy's sign-in is not one the sheet asks for: it goes on without a credential, as the
// platform's own handling does, and never through the engine's own dialog inside the page.
TEST_F(PageObserverTest, AProxySignInGoesOnWithoutACredentialAndShowsNoDialog) {
  server.respond(
      "/behind-proxy",
      {.status = 407, .body = "<title>refused</title>", .headers = {{"Proxy-Authenticate", "Basic realm=\"Proxy\""}}});
  WebKitNetworkProxySettings* proxy = webkit_network_proxy_settings_new(server.url("").c_str(), nullptr);
  webkit_network_session_set_proxy_settings(webkit_web_view_get_network_session(view.get()),
                                            WEBKIT_NETWORK_PROXY_MODE_CUSTOM, proxy);
  webkit_network_proxy_settings_free(proxy);
  observe();
  loadAndWaitForEnd("http://proxied.test/behind-proxy");
  EXPECT_GE(server.hits("/behind-proxy"), 1);
  EXPECT_EQ(server.requests("/behind-proxy").back().headers.count("proxy-authorization"), 0U);
  EXPECT_TRUE(reports.signIns.empty());
  for (GtkWidget* child = gtk_widget_get_first_child(GTK_WIDGET(view.get())); child != nullptr;
       child = gtk_widget_get_next_sibling(child)) {
    EXPECT_STRNE(G_OBJECT_TYPE_NAME(child), "WebKitAuthenticationDialog");
  }
}

TEST_F(PageObserverTest, AFrameInsideThePageStartsNoDownload) {
  server.attachment("/file", "report.txt", "plain words", "text/plain");
  server.page("/framed", "<title>framed</title><iframe src='/file'></iframe>");
  observe();
  loadAndWaitForEnd(server.url("/framed"));
  ASSERT_TRUE(testsupport::spinUntil([&] { return server.hits("/file") == 1; }));
  testsupport::spinFor(300ms);
  EXPECT_TRUE(reports.downloads.empty());
  EXPECT_EQ(reports.downloadReports, 0);
}

TEST_F(PageObserverTest, AFilePageReadsNoOtherFile) {
  testsupport::TemporaryFolder folder;
  { std::ofstream(folder.path() / "secret.txt") << "secret"; }
  {
    std::ofstream(folder.path() / "page.html") << R"(<title>file</title><script>
      fetch('secret.txt').then(r => r.text()).then(t => { document.title = 'read ' + t; },
                                                  () => { document.title = 'refused'; });
    </script>)";
  }
  observe();
  gchar* uri = g_filename_to_uri((folder.path() / "page.html").c_str(), nullptr, nullptr);
  loadAndWaitForEnd(uri);
  g_free(uri);
  ASSERT_TRUE(testsupport::spinUntil([&] {
    const char* title = webkit_web_view_get_title(view.get());
    return title != nullptr && std::string(title) != "file";
  }));
  EXPECT_STREQ(webkit_web_view_get_title(view.get()), "refused");
}

TEST_F(PageObserverTest, TheEndOfTheWebProcessIsReportedAndItsLoadShowsNoErrorPage) {
  server.slow("/slow", 5s, "<p>late");
  observe();
  reports.events.clear();
  webkit_web_view_load_uri(view.get(), server.url("/slow").c_str());
  ASSERT_TRUE(testsupport::spinUntil([&] { return server.hits("/slow") == 1; }));
  webkit_web_view_terminate_web_process(view.get());
  ASSERT_TRUE(testsupport::spinUntil([&] { return reports.count("process-end") == 1; }));
  testsupport::spinFor(300ms);
  EXPECT_TRUE(reports.failures.empty());
  EXPECT_EQ(reports.count("end:finished"), 0);
}

TEST_F(PageObserverTest, AWokenPageCancelsItsFirstFormResubmissionAndAsksAfterwards) {
  server.page("/form",
              R"(<title>form</title><form id="f" method="post" action="/posted"><input name="a" value="1"></form>)");
  server.page("/posted", "<title>posted</title>");
  observe(browser::FormResubmission::cancelsFirst);
  loadAndWaitForEnd(server.url("/form"));
  // Loading the first page finished, which ends the woken page's grace: set it again as a page
  // restored onto the posted result would have it.
  reports.events.clear();
  evaluate(view.get(), "document.getElementById('f').submit(); 'ok'");
  ASSERT_TRUE(testsupport::spinUntil([&] { return reports.count("end:finished") == 1; }));
  ASSERT_EQ(server.hits("/posted"), 1);
  observer->cancelsFormResubmission = true;

  reports.events.clear();
  webkit_web_view_reload(view.get());
  testsupport::spinFor(500ms);
  EXPECT_EQ(reports.resendQuestions, 0);
  EXPECT_EQ(server.hits("/posted"), 1);
  EXPECT_FALSE(observer->cancelsFormResubmission);

  webkit_web_view_reload(view.get());
  ASSERT_TRUE(testsupport::spinUntil([&] { return reports.resendQuestions == 1; }));
  testsupport::spinFor(300ms);
  EXPECT_EQ(server.hits("/posted"), 1);  // the question answered no
}

TEST_F(PageObserverTest, WelcomeActionsComeOnlyFromAClickOnTheWelcomePage) {
  server.page("/lure", R"(<title>lure</title><a id="import-arc" href="velmora://welcome/import-arc">import</a>
      <a id="welcome" href="velmora://welcome">welcome</a>)");
  observe();
  loadAndWaitForEnd(server.url("/lure"));
  click("import-arc");
  testsupport::spinFor(300ms);
  EXPECT_TRUE(reports.welcomeActions.empty());
  EXPECT_EQ(std::string(webkit_web_view_get_uri(view.get())), server.url("/lure"));
  // Nor can it open an internal page at all.
  click("welcome");
  testsupport::spinFor(300ms);
  EXPECT_EQ(std::string(webkit_web_view_get_uri(view.get())), server.url("/lure"));

  webkit_web_view_load_uri(view.get(), "velmora://welcome/import-arc");  // typed
  testsupport::spinFor(300ms);
  EXPECT_TRUE(reports.welcomeActions.empty());

  loadAndWaitForEnd("velmora://welcome");
  click("import-arc");
  ASSERT_TRUE(testsupport::spinUntil([&] { return !reports.welcomeActions.empty(); }));
  testsupport::spinFor(200ms);
  EXPECT_EQ(reports.welcomeActions, (std::vector<WelcomeAction>{WelcomeAction::importArc}));
  EXPECT_EQ(std::string(webkit_web_view_get_uri(view.get())), "velmora://welcome");
}

}  // namespace
}  // namespace velmora::pages::testing
