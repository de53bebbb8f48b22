#include <webkit/webkit.h>

#include <string>

#include "shell/base/Task.hpp"
#include "shell/nests/FolderLoginStores.hpp"
#include "shell/pages/FactoryLoginSessions.hpp"
#include "shell/pages/tests/gui/PagesGuiTest.hpp"

namespace velmora::pages::testing {
namespace {

const Uuid work = *Uuid::parse("6F1C2B3A-4D5E-4F60-8172-93A4B5C6D7E8");
const Uuid shop = *Uuid::parse("0B1C2D3E-4F50-4162-8374-95A6B7C8D9EA");

// Tabs of Nests on disk, as the program runs them: a page of one login group signs in (a cookie),
// then pages of other groups and of the same group ask the site for it.
class NestLoginsTest : public PagesGuiTest {
 protected:
  void SetUp() override {
    PagesGuiTest::SetUp();
    onDisk = std::make_unique<WebViewFactory>(WebsiteStorage::onDisk, folder.path() / "website-data");
    server.respond("/sign-in", {.body = "<title>in</title>",
                                .headers = {{"Set-Cookie", "login=ann; Path=/; Max-Age=3600; HttpOnly"}}});
    server.page("/account", "<title>account</title>");
  }

  // Opens the account page in a new tab of the group and answers the cookie it sent ("" for none).
  std::string cookieSentFrom(const LoginGroup& group) {
    const WebViewRef tab = onDisk->makeWebView(group);
    LoadRecorder loads(tab.get());
    server.forgetRequests();
    EXPECT_TRUE(loadAndWait(tab.get(), server.url("/account"), loads));
    const auto requests = server.requests("/account");
    if (requests.empty()) return "missing request";
    auto cookie = requests.back().headers.find("cookie");
    return cookie == requests.back().headers.end() ? "" : cookie->second;
  }

  void signIn(const LoginGroup& group) {
    const WebViewRef tab = onDisk->makeWebView(group);
    LoadRecorder loads(tab.get());
    ASSERT_TRUE(loadAndWait(tab.get(), server.url("/sign-in"), loads));
  }

  testsupport::TemporaryFolder folder;
  std::unique_ptr<WebViewFactory> onDisk;
};

TEST_F(NestLoginsTest, ASeparateNestsLoginStaysInItsOwnNest) {
  signIn(LoginGroup::separate(work));
  EXPECT_EQ(cookieSentFrom(LoginGroup::shared()), "");
  EXPECT_EQ(cookieSentFrom(LoginGroup::separate(shop)), "");
  EXPECT_EQ(cookieSentFrom(LoginGroup::separate(work)), "login=ann");
  // And the other way round: a login on Shared never reaches the separate Nest.
  signIn(LoginGroup::shared());
  EXPECT_EQ(cookieSentFrom(LoginGroup::shared()), "login=ann");
  EXPECT_EQ(cookieSentFrom(LoginGroup::separate(shop)), "");
}

TEST_F(NestLoginsTest, LoginsOutliveTheRunInTheirOwnGroups) {
  signIn(LoginGroup::shared());
  signIn(LoginGroup::separate(work));
  // The next run: new sessions over the same folders.
  onDisk = std::make_unique<WebViewFactory>(WebsiteStorage::onDisk, folder.path() / "website-data");
  EXPECT_EQ(cookieSentFrom(LoginGroup::shared()), "login=ann");
  EXPECT_EQ(cookieSentFrom(LoginGroup::separate(work)), "login=ann");
  EXPECT_EQ(cookieSentFrom(LoginGroup::separate(shop)), "");
}

TEST_F(NestLoginsTest, ADeletedGroupsLoginsAreGone) {
  signIn(LoginGroup::separate(work));
  signIn(LoginGroup::separate(shop));
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "website-data" / work.text()));
  FactoryLoginSessions sessions(*onDisk);
  nests::FolderLoginStores stores(nests::WebsiteDataKeeping::onDisk,
                                  nests::WebsiteDataFolders({folder.path() / "website-data"}), sessions);
  base::runUntilDone(stores.remove({work}));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "website-data" / work.text()));
  // A group that comes back under the same identifier starts signed out; the other keeps its login.
  EXPECT_EQ(cookieSentFrom(LoginGroup::separate(work)), "");
  EXPECT_EQ(cookieSentFrom(LoginGroup::separate(shop)), "login=ann");
}

}  // namespace
}  // namespace velmora::pages::testing
