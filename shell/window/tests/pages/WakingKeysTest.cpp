#include <gdk/gdkkeysyms.h>

#include <atomic>

#include "shell/window/tests/pages/WindowFixture.hpp"
#include "tests/support/RealInput.hpp"

// Keys pressed through the X server while a tab wakes from rest: they wait behind the waking cover
// and reach the page once it woke, Ctrl+F included, as a user who typed them expects.
namespace velmora::window::testing {
namespace {

using namespace std::chrono_literals;

class WakingKeysTest : public WindowFixture {
 protected:
  // Serves the page; every load after the first is held back a while, so the tab stays waking
  // while keys are typed. The page is never cached: a wake must ask the server again.
  void serve(const std::string& path, std::string html) {
    server_.handle(path, [this, html = std::move(html)](const testsupport::Request&) {
      testsupport::Response response{.body = html, .headers = {{"Cache-Control", "no-store"}}};
      if (++loads_ > 1) response.delay = 1200ms;
      return response;
    });
  }

  // Opens the page and a second tab, rests the page's tab and brings it back with Ctrl+Tab, as a
  // user does; answers once it wakes behind a cover that has the keyboard.
  BrowserWindowController& openRestAndWake(const std::string& path) {
    server_.page("/other", "<title>Other</title>");
    window_ = BrowserWindowController::open(&chordedApplication(), services_,
                                            WindowOpening::addresses({*browser::Url::parse(server_.url(path))}));
    EXPECT_TRUE(waitForLoad(path));
    auto& window = *window_;
    const auto page = window.model().activeTabID();
    window.model().openAddress(*browser::Url::parse(server_.url("/other")), browser::TabChoice::newTab);
    EXPECT_TRUE(waitForLoad("/other"));
    window.model().selectTab(*page);
    window.browser().showActivePage();
    EXPECT_TRUE(runCommand(window, "rest-tab"));
    EXPECT_TRUE(testsupport::spinUntil(
        [&] { return window.model().tab(*page)->restState.peek() == browser::RestState::resting; }));
    EXPECT_TRUE(testsupport::focusWindow(window.window()));
    testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_Tab});
    EXPECT_TRUE(testsupport::spinUntil([&] {
      auto* cover = window.browser().layers().wakingCover();
      return window.model().activeTabID() == page && cover != nullptr && cover->has_focus();
    }));
    return window;
  }

  bool stillWaking() { return active()->restState.peek() == browser::RestState::waking; }

  std::atomic<int> loads_{0};
};

TEST_F(WakingKeysTest, CtrlFAndWordsTypedWhileTheTabWakesFindInTheWokenPage) {
  serve("/words", "<title>Words</title><p>the words to find are here");
  auto& window = openRestAndWake("/words");
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_f});
  for (const unsigned key : {GDK_KEY_f, GDK_KEY_i, GDK_KEY_n, GDK_KEY_d}) testsupport::typeKey(key);
  // The keys came while the page was still on its way.
  ASSERT_TRUE(stillWaking());
  EXPECT_EQ(window.browser().find().bar(), nullptr);

  ASSERT_TRUE(testsupport::spinUntil([&] { return active()->restState.peek() == browser::RestState::awake; }));
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().find().bar() != nullptr; }));
  // The words went into the find bar that Ctrl+F opened, and were looked for in the woken page.
  EXPECT_TRUE(testsupport::spinUntil([&] {
    const auto find = active()->find.peek();
    return find && find->words == "find" && find->found;
  }));
  EXPECT_EQ(window.browser().find().bar()->words(), "find");
}

TEST_F(WakingKeysTest, TextTypedWhileTheTabWakesReachesTheWokenPagesField) {
  serve("/field", "<title>Empty</title><input autofocus oninput='document.title = this.value'>");
  openRestAndWake("/field");
  for (const unsigned key : {GDK_KEY_h, GDK_KEY_e, GDK_KEY_l, GDK_KEY_l, GDK_KEY_o}) testsupport::typeKey(key);
  ASSERT_TRUE(stillWaking());

  ASSERT_TRUE(testsupport::spinUntil([&] { return active()->restState.peek() == browser::RestState::awake; }));
  EXPECT_TRUE(testsupport::spinUntil([&] {
    return active()->page.peek().title == std::optional<std::string>("hello");
  })) << active()->page.peek().title.value_or("");
}

// Keys typed for a tab that is no longer in front when it wakes are not handed to another page.
TEST_F(WakingKeysTest, KeysTypedForATabLeftBeforeItWokeGoNowhere) {
  serve("/field", "<title>Empty</title><input autofocus oninput='document.title = this.value'>");
  auto& window = openRestAndWake("/field");
  const auto woken = window.model().activeTabID();
  for (const unsigned key : {GDK_KEY_a, GDK_KEY_b}) testsupport::typeKey(key);
  ASSERT_TRUE(stillWaking());
  // Back to the other tab before the page came.
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_Tab});
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.model().activeTabID() != woken; }));
  ASSERT_TRUE(testsupport::spinUntil(
      [&] { return window.model().tab(*woken)->restState.peek() == browser::RestState::awake; }));
  testsupport::spinFor(300ms);
  EXPECT_EQ(window.model().tab(*woken)->page.peek().title, std::optional<std::string>("Empty"));
  EXPECT_EQ(active()->page.peek().title, std::optional<std::string>("Other"));
  EXPECT_EQ(window.browser().find().bar(), nullptr);
}

}  // namespace
}  // namespace velmora::window::testing
