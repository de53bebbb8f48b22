#include <algorithm>
#include <regex>
#include <string>
#include <vector>

#include "shell/base/LogRecorder.hpp"
#include "shell/base/Tracker.hpp"
#include "shell/sessions/WindowSessionRecord.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"

// A tab left on the error page of an address that never loaded, rested as the user or the memory
// budget rests it: it keeps the address typed, and waking it shows the error page again with its
// buttons working, instead of waking for good.
namespace velmora::window::testing {
namespace {

using namespace std::chrono_literals;

class FailedPageWakingTest : public WindowFixture {
 protected:
  browser::Url at(const std::string& path) { return *browser::Url::parse(server_.url(path)); }

  ErrorPageView* errorPage() { return window_->browser().layers().errorPage(); }

  kit::TextButton* button(const std::string& name) {
    if (errorPage() == nullptr) return nullptr;
    for (const auto& each : errorPage()->buttons())
      if (std::string(each->get_name()) == name) return each.get();
    return nullptr;
  }

  // A window on "/other" with a new tab that opened the address and shows its error page; the new
  // tab is then rested with the "Rest tab" command. Answers the rested tab.
  browser::TabRef openFailRestAndLeave(const std::string& address) {
    server_.page("/other", "<title>Other</title><p>other");
    auto& window = open(WindowOpening::addresses({at("/other")}));
    EXPECT_TRUE(waitForLoad("/other"));
    window.model().openAddress(*browser::Url::parse(address), browser::TabChoice::newTab);
    const auto failed = active();
    EXPECT_TRUE(testsupport::spinUntil([&] { return errorPage() != nullptr && failed->error.peek(); }, 20s));
    EXPECT_TRUE(runCommand(window, "rest-tab"));
    EXPECT_TRUE(testsupport::spinUntil([&] { return failed->restState.peek() == browser::RestState::resting; }));
    EXPECT_NE(window.model().activeTabID(), failed->id);
    return failed;
  }

  // Brings the tab to the front, as a click on its row does, and waits until its wake has ended.
  [[nodiscard]] bool selectAndWaitForWakeEnd(const browser::TabRef& tab) {
    window_->model().selectTab(tab->id);
    window_->browser().showActivePage();
    return testsupport::spinUntil(
        [&] {
          return tab->restState.peek() == browser::RestState::awake && window_->browser().resting().wakes().empty() &&
                 window_->browser().layers().wakingCover() == nullptr;
        },
        20s);
  }
};

TEST_F(FailedPageWakingTest, ARestedTabKeepsTheAddressThatFailedAndWakesToItsErrorPageAgain) {
  server_.dropConnection("/down");
  struct Case {
    std::string address;
    std::string title;
    browser::ErrorPage::Kind kind;
  };
  const Case cases[] = {
      // A site that is down.
      {server_.url("/down"), "127.0.0.1", browser::ErrorPage::Kind::noResponse},
      // A port the engine refuses, which it answers with a blank page of its own.
      {"http://localhost:1/", "localhost", browser::ErrorPage::Kind::failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    const auto failed = openFailRestAndLeave(c.address);
    // The row, the address field and the session entry keep the address typed.
    EXPECT_EQ(failed->title(), c.title);
    EXPECT_EQ(failed->addressString(), std::optional<std::string>(c.address));
    EXPECT_EQ(sessions::sessionURL(*failed), browser::Url::parse(c.address));

    log::LogRecorder logs;
    {
      // Every text the address field shows on the way: the engine's blank page that stands in for
      // a refused port is never one of them.
      std::vector<std::string> shown;
      base::Tracker addressField([&] { shown.push_back(window_->model().addressText()); });
      ASSERT_TRUE(selectAndWaitForWakeEnd(failed)) << "the tab is still waking";
      ASSERT_NE(errorPage(), nullptr);
      ASSERT_TRUE(failed->error.peek());
      EXPECT_EQ(failed->error.peek()->page.kind, c.kind);
      EXPECT_EQ(failed->title(), c.title);
      EXPECT_EQ(window_->model().addressText(), c.address);
      EXPECT_TRUE(testsupport::spinUntil([&] { return !failed->page.peek().isLoading; }));
      EXPECT_EQ(window_->model().addressText(), c.address);
      EXPECT_EQ(std::count(shown.begin(), shown.end(), "about:blank"), 0) << ::testing::PrintToString(shown);
    }
    const auto lines = logs.messages("tabs");
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(std::regex_match(lines.back(), std::regex("Woke a tab: failed after \\d+ ms"))) << lines.back();
    window_.reset();
  }
}

TEST_F(FailedPageWakingTest, TryAgainAndReloadOnTheWokenErrorPageLoadTheAddressOnceTheSiteAnswers) {
  for (const std::string command : {"try-again", "reload-page"}) {
    SCOPED_TRACE(command);
    server_.dropConnection("/down");
    const auto failed = openFailRestAndLeave(server_.url("/down"));
    ASSERT_TRUE(selectAndWaitForWakeEnd(failed));
    ASSERT_NE(button("errorPage.tryAgain"), nullptr);
    server_.page("/down", "<title>Back up</title><p>the site answers");
    if (command == "try-again") {
      button("errorPage.tryAgain")->performClick();
    } else {
      ASSERT_TRUE(runCommand(*window_, "reload-page"));
    }
    // The title can arrive a turn before the error page is taken down.
    EXPECT_TRUE(testsupport::spinUntil([&] { return failed->title() == "Back up" && errorPage() == nullptr; }, 20s))
        << failed->title();
    window_.reset();
  }
}

TEST_F(FailedPageWakingTest, BackOnTheWokenErrorPageOfATabsOnlyLoadLeavesABlankTab) {
  server_.dropConnection("/down");
  const auto failed = openFailRestAndLeave(server_.url("/down"));
  ASSERT_TRUE(selectAndWaitForWakeEnd(failed));
  ASSERT_NE(errorPage(), nullptr);
  window_->browser().goBack();
  EXPECT_TRUE(testsupport::spinUntil([&] { return errorPage() == nullptr && !failed->error.peek(); }));
  EXPECT_EQ(failed->title(), "New tab");
  EXPECT_EQ(window_->model().addressText(), "");
}

}  // namespace
}  // namespace velmora::window::testing
