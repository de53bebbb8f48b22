#pragma once

#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include <memory>
#include <optional>
#include <string>

#include "shell/base/Task.hpp"
#include "shell/pages/privacy/WebKitSiteDataStores.hpp"
#include "shell/pages/tests/gui/PagesGuiTest.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"

// Real login groups on disk and pages of the local test server that sign in to them: "/set" leaves a
// cookie and local storage, "/check" shows what a new tab of a group still finds.
namespace velmora::pages::testing {

// Runs the task on the main loop within a time limit; fails the test when it does not finish.
template <class T>
std::optional<T> finish(base::Task<T> task) {
  std::optional<T> out;
  base::Lifetime owner;
  auto run = [&out](base::Task<T> inner) -> base::Task<void> { out.emplace(co_await std::move(inner)); };
  base::spawn(run(std::move(task)), owner);
  EXPECT_TRUE(testsupport::spinUntil([&] { return out.has_value(); }, 20s)) << "the engine did not answer";
  return out;
}

// Website data stores of login groups on disk, and a tab of any group that visits a page.
class SiteDataPagesTest : public PagesGuiTest {
 protected:
  void SetUp() override {
    PagesGuiTest::SetUp();
    onDisk = std::make_unique<WebViewFactory>(WebsiteStorage::onDisk, folder.path() / "website-data");
    stores = std::make_unique<WebKitSiteDataStores>(*onDisk, WebsiteStorage::onDisk, [] { return std::size_t{2}; });
    server.respond("/set", {.body = "<title>set</title><script>localStorage.setItem('note', 'kept')</script>",
                            .headers = {{"Set-Cookie", "login=ann; Path=/; Max-Age=3600"}}});
    server.page("/check", "<title>check</title>");
  }

  void visit(const LoginGroup& group, testsupport::TestServer::Host host) {
    const WebViewRef tab = onDisk->makeWebView(group);
    LoadRecorder loads(tab.get());
    ASSERT_TRUE(loadAndWait(tab.get(), server.url("/set", host), loads));
    // Local storage is written by the page's script after the load; read it back so it is there.
    EXPECT_EQ(evaluate(tab.get(), "String(localStorage.getItem('note'))"), "kept");
  }

  // What a new tab of the group finds on the host: the cookie the site was sent and the page's local
  // storage, as "cookie / storage".
  std::string foundBy(const LoginGroup& group, testsupport::TestServer::Host host) {
    const WebViewRef tab = onDisk->makeWebView(group);
    LoadRecorder loads(tab.get());
    server.forgetRequests();
    EXPECT_TRUE(loadAndWait(tab.get(), server.url("/check", host), loads));
    const auto requests = server.requests("/check");
    if (requests.empty()) return "missing request";
    auto cookie = requests.back().headers.find("cookie");
    const std::string sent = cookie == requests.back().headers.end() ? "-" : cookie->second;
    return sent + " / " + evaluate(tab.get(), "String(localStorage.getItem('note'))");
  }

  testsupport::TemporaryFolder folder;
  std::unique_ptr<WebViewFactory> onDisk;
  std::unique_ptr<WebKitSiteDataStores> stores;
};

}  // namespace velmora::pages::testing
