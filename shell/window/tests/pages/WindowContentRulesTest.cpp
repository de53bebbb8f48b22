/*
 * Checks how a window and its content rules work together while pages load. The first test
 * compiles real lists and watches which requests reach the server; the others use a fake store
 * whose gate holds back its answer, to see what the window does meanwhile. Every test puts its
 * rules in the services and starts them before opening the window, so the first page already meets
 * them. A web page is held until the rules settle, through the store's answer or the time bound,
 * while the start page is not held.
 */
#include <gmock/gmock.h>

#include "shell/pages/privacy/WebContentRuleStore.hpp"
#include "shell/privacy/ContentRules.hpp"
#include "shell/privacy/tests/FakeRuleStore.hpp"
#include "shell/privacy/tests/TestRuleLists.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"
#include "tests/support/RealInput.hpp"

namespace velmora::window::testing {
namespace {

using namespace std::chrono_literals;
using browser::ContentBlocking;

class WindowContentRulesTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    // Written before any rules start, into the folder that each test hands to its ContentRules.
    privacy::testing::writeTestLists(folder_.path() / "lists", "test-1");
    server_.page("/page", std::string(privacy::testing::kTestPage));
    server_.respond("/ads/ad.js", {.contentType = "text/javascript", .body = std::string(privacy::testing::kAdScript)});
    server_.respond("/track/pixel.gif", {.contentType = "image/gif", .body = "GIF89a"});
  }

  // Waits for the active page to load the test page again; answers whether the ad and the tracker
  // reached the server during that load.
  std::pair<bool, bool> loaded(int before, const std::string& ending = "/page") {
    // The caller passes the number of page requests already counted: 0 for the first load, 1 for
    // the reload after it, and 0 again once forgetRequests() has cleared the counts. A query does
    // not matter here, as "/page?again" counts as "/page" too.
    EXPECT_TRUE(testsupport::spinUntil([&] { return server_.hits("/page") > before; }));
    EXPECT_TRUE(waitForLoad(ending));
    // These counts add up over loads, so a true from an earlier load would stay true; that is why
    // the test clears them after the load that let both through.
    return {server_.hits("/ads/ad.js") > 0, server_.hits("/track/pixel.gif") > 0};
  }
};

TEST_F(WindowContentRulesTest, ReloadWithoutContentBlockersLoadsWhatTheListsBlockUntilTheUserGoesOn) {
  auto rules = std::make_shared<privacy::ContentRules>(
      folder_.path() / "lists", pages::WebContentRuleStore::open(folder_.path() / "compiled"), clock_);
  standard_->views().setContentRules(rules);
  services_.contentRules = rules;
  rules->start(ContentBlocking::on);
  auto& window = open(WindowOpening::addresses({*browser::Url::parse(server_.url("/page"))}));
  // With blocking off there is nothing to lift, so the command is refused; the same question with
  // blocking on is answered yes below.
  EXPECT_FALSE(window.model().canReloadWithoutContentBlockers(ContentBlocking::off));

  EXPECT_EQ(loaded(0), std::make_pair(false, false));
  EXPECT_TRUE(rules->isReady());
  EXPECT_TRUE(window.model().canReloadWithoutContentBlockers(ContentBlocking::on));

  // Started after the first load, so the exact match below sees only what the reload logs.
  log::LogRecorder logs;
  window.model().reloadWithoutContentBlockers();
  EXPECT_EQ(loaded(1), std::make_pair(true, true));
  EXPECT_THAT(logs.messages("content-rules"), ::testing::ElementsAre("Reloaded a page without content blockers"));
  // A reload keeps the page without blockers; an address the user loads brings them back.
  server_.forgetRequests();
  window.model().reload();
  EXPECT_EQ(loaded(0), std::make_pair(true, true));
  server_.forgetRequests();
  window.model().openAddress(*browser::Url::parse(server_.url("/page?again")), browser::TabChoice::current);
  EXPECT_EQ(loaded(0, "?again"), std::make_pair(false, false));
}

TEST_F(WindowContentRulesTest, AStoreThatNeverAnswersHoldsTheRestoredPageOnlyUntilTheBound) {
  auto store = std::make_shared<privacy::testing::FakeRuleStore>();
  // An open gate makes the store hold its answer until finish() is called. This test never calls
  // it, so only the 500 ms bound given to the rules can release the page.
  store->gate.emplace();
  auto rules = std::make_shared<privacy::ContentRules>(folder_.path() / "lists", store, clock_, 500ms);
  services_.contentRules = rules;
  rules->start(ContentBlocking::on);
  const std::string kept = server_.url("/page");
  log::LogRecorder logs;
  auto& window = open(WindowOpening::restored([&](browser::BrowserModel& model) {
    auto tab = browser::Tab::resting(model.counters(), kept, "Kept");
    model.appendTab(model.nestID(), tab);
    // Being active makes the resting tab the one the window has to load, so the wait falls on it.
    model.setActiveTab(tab->id);
  }));
  EXPECT_EQ(window.browser().shownPage(), nullptr);
  ASSERT_TRUE(waitForLoad("/page"));
  // Settled means the wait is over, ready that the lists are in use; here the first holds without
  // the second.
  EXPECT_TRUE(rules->isSettled());
  EXPECT_FALSE(rules->isReady());
  EXPECT_THAT(logs.messages("content-rules"),
              ::testing::Contains(::testing::HasSubstr("Content blocking settled without the Test list")));
}

// When the engine must compile the lists at a start, the window shows before the first web page
// exists; that page takes the keyboard when it comes, unless the user has put it somewhere meanwhile.
TEST_F(WindowContentRulesTest, TheFirstPageTakesTheKeyboardWhenItComesAfterTheWindowShowed) {
  enum class Meanwhile { nothing, userFocusesTheNestHeader };
  for (const Meanwhile meanwhile : {Meanwhile::nothing, Meanwhile::userFocusesTheNestHeader}) {
    SCOPED_TRACE(static_cast<int>(meanwhile));
    auto store = std::make_shared<privacy::testing::FakeRuleStore>();
    store->gate.emplace();
    auto rules = std::make_shared<privacy::ContentRules>(folder_.path() / "lists", store, clock_);
    services_.contentRules = rules;
    rules->start(ContentBlocking::on);
    auto& window = open(WindowOpening::addresses({*browser::Url::parse(server_.url("/page"))}));
    ASSERT_TRUE(testsupport::focusWindow(window.window()));
    ASSERT_EQ(window.browser().shownPage(), nullptr);
    // Nothing has the keyboard yet, so if the page has it later, it took it on arrival.
    EXPECT_EQ(window.window().get_focus(), nullptr);
    Gtk::Widget& header = window.browser().sidebar().nestHeader();
    if (meanwhile == Meanwhile::userFocusesTheNestHeader) {
      ASSERT_TRUE(header.grab_focus());
    }

    store->gate->finish();
    ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().shownPage() != nullptr; }));
    // Gives a late focus change time to happen; without it, a page that took the keyboard from the
    // header a moment later would go unnoticed.
    testsupport::spinFor(100ms);
    if (meanwhile == Meanwhile::nothing) {
      EXPECT_TRUE(window.browser().shownPage()->has_focus());
    } else {
      EXPECT_TRUE(header.has_focus());
    }
    // Each pass needs a window that opens while its own gate is still shut, so this one is closed
    // first.
    window_.reset();
  }
}

// The program's own pages load nothing from the web: the start page shows at once, while the lists
// are still on their way.
TEST_F(WindowContentRulesTest, TheStartPageDoesNotWaitForTheLists) {
  auto store = std::make_shared<privacy::testing::FakeRuleStore>();
  store->gate.emplace();
  auto rules = std::make_shared<privacy::ContentRules>(folder_.path() / "lists", store, clock_);
  services_.contentRules = rules;
  rules->start(ContentBlocking::on);
  auto& window = open(WindowOpening::startPage());
  // Checked without spinning the loop, and together with the unsettled rules below it shows that
  // the page did not wait for them.
  EXPECT_NE(window.browser().shownPage(), nullptr);
  EXPECT_FALSE(rules->isSettled());
  // Lets the held store answer, so the rules still settle after the page has shown.
  store->gate->finish();
  EXPECT_TRUE(testsupport::spinUntil([&] { return rules->isSettled(); }));
}

}  // namespace
}  // namespace velmora::window::testing
