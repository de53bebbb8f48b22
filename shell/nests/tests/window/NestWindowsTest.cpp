#include <gtest/gtest.h>

#include "shell/nests/tests/NestsFakes.hpp"
#include "shell/nests/views/NestsForSidebar.hpp"
#include "shell/nests/window/WindowNests.hpp"
#include "shell/storage/tests/ToldFailures.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"

namespace velmora::nests {
namespace {

using fakes::nestOn;
using namespace std::chrono_literals;

// A real browser window over real web views, with Nests from a scriptable store: "Home" on the shared
// logins and "Bank" with logins of its own.
class NestWindowsTest : public window::testing::WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    storage.loadAnswer = NestsLoad{{nestOn("H", "Home"), nestOn("B", "Bank", 5)}, false};
    base::runUntilDone(nests.load());
    services_.nests = &sidebarNests;
    services_.shownNest = [] { return std::string("H"); };
    services_.loginGroups = [this](const std::string& id) {
      const std::optional<Nest> nest = nests.nest(id);
      return nest ? nest->group : LoginGroup::shared();
    };
    // The site signs in once: a page made again later in another store does not sign in anew.
    server_.handle("/sign-in", [signedIn = false](const testsupport::Request&) mutable {
      testsupport::Response answer;
      answer.body = "<title>signed in</title>";
      if (!std::exchange(signedIn, true))
        answer.headers.emplace_back("Set-Cookie", "session=bank-login; Path=/; Max-Age=3600");
      return answer;
    });
    server_.page("/account", "<title>account</title>");
    open(window::WindowOpening::startPage());
    slot = &WindowNests::install(
        *window_, nests,
        {.models = [this] { return std::vector<const browser::BrowserModel*>{&window_->model()}; },
         .tabBytes = [](browser::TabId) { return std::optional<std::uint64_t>(); },
         .forgetClosedTab = [](browser::TabId) {}});
    nests.windows = [this] { return std::vector<NestWindow*>{&slot->nestWindow()}; };
  }
  void TearDown() override {
    nests.windows = [] { return std::vector<NestWindow*>{}; };
    WindowFixture::TearDown();
  }

  // Opens the address in a new tab of the Nest on screen and waits for it.
  void visit(const std::string& path) {
    window_->model().openAddress(*browser::Url::parse(server_.url(path)), browser::TabChoice::newTab);
    ASSERT_TRUE(waitForLoad(path));
  }
  // The cookie the last visit to the account page sent ("" for none).
  std::string accountCookie() {
    server_.forgetRequests();
    visit("/account");
    const auto requests = server_.requests("/account");
    if (requests.empty()) return "no request";
    auto cookie = requests.back().headers.find("cookie");
    return cookie == requests.back().headers.end() ? "" : cookie->second;
  }
  void showNest(int number) {
    window_->window().activate_action("win.show-nest", Glib::Variant<int>::create(number));
    testsupport::spinFor(50ms);
  }

  fakes::FakeNestStorage storage;
  fakes::FakeLoginStores stores;
  // Tests run side by side: each keeps its settings file in a folder of its own.
  testsupport::TemporaryFolder settingsFolder;
  std::unique_ptr<settings::Settings> nestDefaults =
      std::make_unique<settings::Settings>(settingsFolder.path() / "nests-window-test.ini");
  velmora::testing::ToldFailures told;
  Nests nests{storage, told.trouble, stores, *nestDefaults, [] { return StorageDate{}; }};
  NestsForSidebar sidebarNests{nests};
  WindowNests* slot = nullptr;
};

// "Separate" means separate: a login made in a tab of the separate Nest is never sent from a tab of
// the shared Nest, and is sent again from another tab of its own Nest.
TEST_F(NestWindowsTest, ALoginInASeparateNestStaysThere) {
  showNest(2);
  ASSERT_EQ(window_->model().nestID(), "B");
  visit("/sign-in");
  showNest(1);
  ASSERT_EQ(window_->model().nestID(), "H");
  EXPECT_EQ(accountCookie(), "");
  showNest(2);
  EXPECT_EQ(accountCookie(), "session=bank-login");
}

TEST_F(NestWindowsTest, SwitchingNestsShowsTheirTabsAndTheHeaderFollows) {
  visit("/account");
  const browser::TabId homeTab = active()->id;
  showNest(2);
  visit("/sign-in");
  const browser::TabId bankTab = active()->id;
  auto& sidebar = window_->browser().sidebar();
  EXPECT_TRUE(testsupport::spinUntil([&] { return sidebar.nestHeader().label().get_text() == "Bank"; }));
  EXPECT_NE(sidebar.tabList().tabRow(bankTab), nullptr);
  EXPECT_EQ(sidebar.tabList().tabRow(homeTab), nullptr);
  window_->window().activate_action("win.show-previous-nest", Glib::VariantBase());
  EXPECT_TRUE(testsupport::spinUntil([&] { return sidebar.nestHeader().label().get_text() == "Home"; }));
  EXPECT_EQ(window_->model().nestID(), "H");
  EXPECT_NE(sidebar.tabList().tabRow(homeTab), nullptr);
}

// A Nest whose logins go from separate to shared has its pages made again in the shared store: no
// page of it, old or new, sends the separate login any more.
TEST_F(NestWindowsTest, ChangingLoginsMovesTheNestsPagesToTheNewStore) {
  showNest(2);
  visit("/sign-in");
  EXPECT_EQ(accountCookie(), "session=bank-login");
  storage.loginsAnswers.push_back(nestOn("B", "Bank", std::nullopt, 5, true));
  ASSERT_TRUE(base::runUntilDone(nests.save("B", "Bank", NestLoginsChoice::shared)));
  testsupport::spinFor(200ms);
  EXPECT_EQ(accountCookie(), "");
  for (const testsupport::Request& request : server_.requests()) EXPECT_FALSE(request.headers.contains("cookie"));
}

}  // namespace
}  // namespace velmora::nests
