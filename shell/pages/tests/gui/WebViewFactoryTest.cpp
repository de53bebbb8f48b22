#include <webkit/webkit.h>

#include <string>
#include <vector>

#include "shell/pages/PageObserver.hpp"
#include "shell/pages/tests/gui/PagesGuiTest.hpp"

namespace velmora::pages::testing {
namespace {

const LoginGroup groupA = LoginGroup::separate(*Uuid::parse("0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9"));
const LoginGroup groupB = LoginGroup::separate(*Uuid::parse("11111111-2222-4333-8444-555555555555"));

using WebViewFactoryTest = PagesGuiTest;

// How many handlers the session's "download-started" has: each found is blocked so that the next
// search passes it over, and all are unblocked again.
std::size_t downloadWatchers(WebKitNetworkSession* session) {
  const guint signal = g_signal_lookup("download-started", WEBKIT_TYPE_NETWORK_SESSION);
  const auto unblocked = static_cast<GSignalMatchType>(G_SIGNAL_MATCH_ID | G_SIGNAL_MATCH_UNBLOCKED);
  std::vector<gulong> found;
  while (const gulong id = g_signal_handler_find(session, unblocked, signal, 0, nullptr, nullptr, nullptr)) {
    found.push_back(id);
    g_signal_handler_block(session, id);
  }
  for (const gulong id : found) g_signal_handler_unblock(session, id);
  return found.size();
}

TEST_F(WebViewFactoryTest, OneSessionPerLoginGroupWithItsOwnFolders) {
  testsupport::TemporaryFolder folder;
  WebViewFactory onDisk(WebsiteStorage::onDisk, folder.path() / "website-data");
  const WebViewRef shared1 = onDisk.makeWebView(LoginGroup::shared());
  const WebViewRef shared2 = onDisk.makeWebView(LoginGroup::shared());
  const WebViewRef a1 = onDisk.makeWebView(groupA);
  const WebViewRef a2 = onDisk.makeWebView(groupA);
  const WebViewRef b = onDisk.makeWebView(groupB);
  auto session = [](const WebViewRef& view) { return webkit_web_view_get_network_session(view.get()); };
  EXPECT_EQ(session(shared1), session(shared2));
  EXPECT_EQ(session(a1), session(a2));
  EXPECT_NE(session(a1), session(shared1));
  EXPECT_NE(session(a1), session(b));
  EXPECT_NE(session(shared1), webkit_network_session_get_default());

  auto dataFolder = [&](const WebViewRef& view) {
    WebKitWebsiteDataManager* data = webkit_network_session_get_website_data_manager(session(view));
    return std::string(webkit_website_data_manager_get_base_data_directory(data));
  };
  EXPECT_EQ(dataFolder(shared1), (folder.path() / "website-data" / "shared").string());
  EXPECT_EQ(dataFolder(a1), (folder.path() / "website-data" / "0A1B2C3D-4E5F-4061-8293-A4B5C6D7E8F9").string());
  EXPECT_FALSE(webkit_network_session_is_ephemeral(session(a1)));
  EXPECT_FALSE(webkit_network_session_get_persistent_credential_storage_enabled(session(a1)));

  // A window a page opens stays in its opener's group.
  EXPECT_TRUE(onDisk.makePageOpenedWebView(a1.get(), groupA).has_value());
  EXPECT_FALSE(onDisk.makePageOpenedWebView(a1.get(), groupB).has_value());
  EXPECT_FALSE(onDisk.makePageOpenedWebView(a1.get(), LoginGroup::shared()).has_value());
}

TEST_F(WebViewFactoryTest, InMemoryEveryGroupIsEphemeralAndKeptForTheRun) {
  const WebViewRef shared1 = factory->makeWebView(LoginGroup::shared());
  const WebViewRef shared2 = factory->makeWebView(LoginGroup::shared());
  const WebViewRef a = factory->makeWebView(groupA);
  auto session = [](const WebViewRef& view) { return webkit_web_view_get_network_session(view.get()); };
  EXPECT_TRUE(webkit_network_session_is_ephemeral(session(shared1)));
  EXPECT_TRUE(webkit_network_session_is_ephemeral(session(a)));
  EXPECT_EQ(session(shared1), session(shared2));
  EXPECT_NE(session(shared1), session(a));
  EXPECT_FALSE(factory->dataFolder(groupA).has_value());
}

TEST_F(WebViewFactoryTest, EachSessionIsWatchedForDownloadsOnceHoweverManyPagesItServes) {
  std::vector<WebViewRef> views;
  std::vector<std::unique_ptr<PageObserver>> observers;
  for (const LoginGroup& group : {LoginGroup::shared(), LoginGroup::shared(), LoginGroup::shared(), groupA, groupA}) {
    views.push_back(factory->makeWebView(group));
    observers.push_back(std::make_unique<PageObserver>(views.back(), PageCallbacks{}));
  }
  EXPECT_EQ(downloadWatchers(webkit_web_view_get_network_session(views.front().get())), 1u);
  EXPECT_EQ(downloadWatchers(webkit_web_view_get_network_session(views.back().get())), 1u);
}

TEST_F(WebViewFactoryTest, TheUserAgentCarriesTheTokenOnce) {
  server.page("/", "<title>ua</title>");
  const WebViewRef view = factory->makeWebView(LoginGroup::shared());
  LoadRecorder loads(view.get());
  ASSERT_TRUE(loadAndWait(view.get(), server.url("/"), loads));
  const std::string agent = server.requests("/").front().headers.at("user-agent");
  EXPECT_TRUE(agent.ends_with(" Version/27.2 Safari/605.1.15")) << agent;
  EXPECT_EQ(agent.find("Safari/"), agent.rfind("Safari/")) << agent;
  EXPECT_EQ(agent.find("Version/"), agent.rfind("Version/")) << agent;
}

TEST_F(WebViewFactoryTest, TheInspectorSwitchReachesEveryView) {
  const WebViewRef before = factory->makeWebView(LoginGroup::shared());
  factory->setPagesInspectable(true);
  const WebViewRef after = factory->makeWebView(groupA);
  for (const WebViewRef& view : {before, after})
    EXPECT_TRUE(webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(view.get())));
  factory->setPagesInspectable(false);
  EXPECT_FALSE(webkit_settings_get_enable_developer_extras(webkit_web_view_get_settings(before.get())));
}

TEST_F(WebViewFactoryTest, InternalPagesComeFromTheResourceBundleOnly) {
  const WebViewRef view = factory->makeWebView(LoginGroup::shared());
  LoadRecorder loads(view.get());
  struct Case {
    std::string address;
    bool served;
  };
  const Case cases[] = {
      {"velmora://welcome", true},
      {"velmora://WELCOME/", true},
      {"velmora://welcome/welcome.html", true},
      {"velmora://welcome/missing.css", false},
      {"velmora://welcome/Welcome.html", false},
      {"velmora://welcome/%2e%2e%2fwelcome.html", false},
  };
  for (const Case& c : cases) {
    loads.failures.clear();
    ASSERT_TRUE(loadAndWait(view.get(), c.address, loads)) << c.address;
    EXPECT_EQ(loads.failures.empty(), c.served) << c.address;
    if (c.served) {
      // The title can arrive just after the load's end.
      EXPECT_TRUE(testsupport::spinUntil([&] {
        const char* title = webkit_web_view_get_title(view.get());
        return title != nullptr && std::string(title) == "Welcome to Velmora";
      })) << c.address;
    } else {
      ASSERT_EQ(loads.failures.size(), 1u) << c.address;
      EXPECT_EQ(loads.failures.front(), "WebKitNetworkError 303") << c.address;
    }
  }
}

TEST_F(WebViewFactoryTest, AWebPageCannotLoadAnInternalPage) {
  server.page("/embed", R"(<title>embed</title><iframe id="f" src="velmora://welcome"></iframe>
    <script>
      fetch('velmora://welcome').then(() => { document.title = 'fetched'; }, () => {});
    </script>)");
  const WebViewRef view = factory->makeWebView(LoginGroup::shared());
  PageWindow window(view);
  LoadRecorder loads(view.get());
  ASSERT_TRUE(loadAndWait(view.get(), server.url("/embed"), loads));
  testsupport::spinFor(300ms);
  EXPECT_EQ(std::string(webkit_web_view_get_title(view.get())), "embed");
  // The frame stays empty: its document is not the welcome page, and no script reached it.
  const std::string frameTitle = evaluate(
      view.get(),
      "(() => { const d = document.getElementById('f').contentDocument; return d ? d.title : 'cross-origin'; })()");
  EXPECT_NE(frameTitle, "Welcome to Velmora");
  EXPECT_EQ(server.hits("/embed"), 1);
}

}  // namespace
}  // namespace velmora::pages::testing
