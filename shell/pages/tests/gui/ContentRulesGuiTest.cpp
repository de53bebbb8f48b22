#include <gmock/gmock.h>
#include <webkit/webkit.h>

#include <fstream>
#include <string>

#include "shell/base/Clock.hpp"
#include "shell/base/LogRecorder.hpp"
#include "shell/pages/privacy/ManagerRuleTarget.hpp"
#include "shell/pages/privacy/WebContentRuleStore.hpp"
#include "shell/pages/tests/gui/PagesGuiTest.hpp"
#include "shell/privacy/ContentRules.hpp"
#include "shell/privacy/tests/TestRuleLists.hpp"

namespace velmora::pages::testing {
namespace {

using browser::ContentBlocking;
using privacy::testing::writeFile;
using privacy::testing::writeTestLists;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::Not;

class ContentRulesGuiTest : public PagesGuiTest {
 protected:
  void SetUp() override {
    PagesGuiTest::SetUp();
    writeTestLists(folder.path() / "lists", "test-1");
    // Each load asks for its own copies of the script and the image, so that no cache answers for
    // them.
    // Each load asks for its own copies of the script and the images, so that no cache answers for
    // them. The last image is never blocked: once it has come, the tracker had its chance too.
    server.handle("/page", [](const testsupport::Request& request) {
      const std::string n = request.query;
      return testsupport::Response{.body = "<title>page</title><script src=\"/ads/ad.js?" + n +
                                           "\"></script><img src=\"/track/pixel.gif?" + n +
                                           "\"><img src=\"/plain.gif?" + n + "\">"};
    });
    server.respond("/ads/ad.js", {.contentType = "text/javascript", .body = std::string(privacy::testing::kAdScript)});
    server.respond("/track/pixel.gif", {.contentType = "image/gif", .body = "GIF89a"});
    server.respond("/plain.gif", {.contentType = "image/gif", .body = "GIF89a"});
  }

  // Content blocking over the lists folder and a store in the test's folder, started and settled.
  std::shared_ptr<privacy::ContentRules> startRules(std::filesystem::path lists) {
    auto rules = std::make_shared<privacy::ContentRules>(std::move(lists),
                                                         WebContentRuleStore::open(folder.path() / "compiled"), clock);
    rules->start(ContentBlocking::on);
    EXPECT_TRUE(testsupport::spinUntil([&] { return rules->isSettled() && !rules->isLoading(); }, 60s));
    return rules;
  }

  // Loads the test page in the view and answers whether the ad script and the tracker image came
  // (the engine may ask for an image twice).
  std::pair<bool, bool> loadPage(const WebViewRef& view, LoadRecorder& loads) {
    server.forgetRequests();
    EXPECT_TRUE(loadAndWait(view.get(), server.url("/page?" + std::to_string(++loadCount)), loads));
    EXPECT_TRUE(testsupport::spinUntil([&] { return server.hits("/plain.gif") > 0; }));
    const bool ran = evaluate(view.get(), "String(window.adRan === true)") == "true";
    EXPECT_EQ(ran, server.hits("/ads/ad.js") > 0);
    return {ran, server.hits("/track/pixel.gif") > 0};
  }

  testsupport::TemporaryFolder folder;
  int loadCount = 0;
  base::SystemClock clock;
  log::LogRecorder log;
};

TEST_F(ContentRulesGuiTest, BlocksTheAdAndTrackerUnlessPausedOrTurnedOff) {
  auto rules = startRules(folder.path() / "lists");
  ASSERT_TRUE(rules->isReady());
  factory->setContentRules(rules);
  const WebViewRef view = factory->makeWebView(LoginGroup::shared());
  PageWindow shown(view);
  LoadRecorder loads(view.get());

  EXPECT_EQ(loadPage(view, loads), std::make_pair(false, false));
  // Reload without content blockers: the page's controller goes without its lists.
  ManagerRuleTarget::pause(view.get());
  EXPECT_EQ(loadPage(view, loads), std::make_pair(true, true));
  ManagerRuleTarget::attach(view.get());
  EXPECT_EQ(loadPage(view, loads), std::make_pair(false, false));
  // Turned off, every page loads everything; turned on again, blocks again.
  rules->setEnabled(ContentBlocking::off);
  EXPECT_EQ(loadPage(view, loads), std::make_pair(true, true));
  rules->setEnabled(ContentBlocking::on);
  ASSERT_TRUE(testsupport::spinUntil([&] { return rules->isReady(); }, 60s));
  EXPECT_EQ(loadPage(view, loads), std::make_pair(false, false));
}

TEST_F(ContentRulesGuiTest, APageMadeBeforeTheListsAreInPlaceGetsThemWhenTheyAre) {
  auto rules = std::make_shared<privacy::ContentRules>(folder.path() / "lists",
                                                       WebContentRuleStore::open(folder.path() / "compiled"), clock);
  factory->setContentRules(rules);
  const WebViewRef view = factory->makeWebView(LoginGroup::shared());
  PageWindow shown(view);
  rules->start(ContentBlocking::on);
  ASSERT_TRUE(testsupport::spinUntil([&] { return rules->isReady(); }, 60s));
  LoadRecorder loads(view.get());
  EXPECT_EQ(loadPage(view, loads), std::make_pair(false, false));
}

TEST_F(ContentRulesGuiTest, TheNextStartFindsTheCompiledListAndRemovesListsThatNoLongerShip) {
  startRules(folder.path() / "lists");
  EXPECT_THAT(log.messages("content-rules"), Contains(HasSubstr("Compiled the Test list, 2 rules")));
  log.clear();

  auto again = startRules(folder.path() / "lists");
  EXPECT_TRUE(again->isReady());
  EXPECT_THAT(log.messages("content-rules"), Contains(HasSubstr("Found the Test list, 2 rules")));
  EXPECT_THAT(log.messages("content-rules"), Not(Contains(HasSubstr("Compiled"))));
  log.clear();

  // A changed list ships under a new identifier: it is compiled, and the old one goes.
  writeTestLists(folder.path() / "lists", "test-2");
  auto changed = startRules(folder.path() / "lists");
  EXPECT_TRUE(testsupport::spinUntil([&] {
    const auto lines = log.messages("content-rules");
    return std::ranges::find(lines, "Removed an old list, test-1") != lines.end();
  }));
  EXPECT_THAT(log.messages("content-rules"), Contains(HasSubstr("Compiled the Test list")));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "compiled" / "ContentRuleList-test-1"));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "compiled" / "ContentRuleList-test-2"));
}

// The EasyList the build converted (beside this test program, as beside the browser) compiles and
// blocks a path it names.
TEST_F(ContentRulesGuiTest, TheShippedEasyListCompilesAndBlocksAKnownAdPath) {
  const std::filesystem::path shipped = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "content-rules";
  ASSERT_TRUE(std::filesystem::exists(shipped / "manifest.json")) << "the build did not convert the lists";
  // Only EasyList, to keep the test short: its file and identifier as the build wrote them.
  std::filesystem::create_directory(folder.path() / "easylist");
  std::ifstream manifestFile(shipped / "manifest.json");
  const std::string manifest((std::istreambuf_iterator<char>(manifestFile)), std::istreambuf_iterator<char>());
  const auto entries = privacy::decode_content_rules_manifest(manifest);
  ASSERT_TRUE(entries);
  const auto easyList = std::ranges::find(*entries, std::string("EasyList"), &privacy::ContentRuleListEntry::name);
  ASSERT_NE(easyList, entries->end());
  std::filesystem::copy_file(shipped / easyList->file, folder.path() / "easylist" / "easylist.json");
  writeFile(folder.path() / "easylist" / "manifest.json",
            R"({"lists":[{"name":"EasyList","file":"easylist.json","identifier":")" + easyList->identifier +
                R"(","rules":)" + std::to_string(easyList->rules) + "}]}");

  auto rules = startRules(folder.path() / "easylist");
  ASSERT_TRUE(rules->isReady()) << ::testing::PrintToString(log.messages("content-rules"));
  factory->setContentRules(rules);
  server.page("/news", R"(<title>news</title><script src="/js/flyad.js"></script><script src="/js/app.js"></script>)");
  server.respond("/js/flyad.js", {.contentType = "text/javascript", .body = "window.adRan = true;"});
  server.respond("/js/app.js", {.contentType = "text/javascript", .body = "window.appRan = true;"});
  const WebViewRef view = factory->makeWebView(LoginGroup::shared());
  LoadRecorder loads(view.get());
  ASSERT_TRUE(loadAndWait(view.get(), server.url("/news"), loads));
  EXPECT_EQ(server.hits("/js/flyad.js"), 0);
  EXPECT_EQ(server.hits("/js/app.js"), 1);
}

}  // namespace
}  // namespace velmora::pages::testing
