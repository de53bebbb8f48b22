#include <gdk/gdkkeysyms.h>
#include <giomm/simpleaction.h>
#include <webkit/webkit.h>

#include <memory>
#include <string>

#include "shell/pages/WebPage.hpp"
#include "shell/window/tests/pages/PageScript.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"
#include "tests/support/RealInput.hpp"

// A page that shows an element in full screen (a video player, say) still leaves the window its
// keys: Ctrl+W closes the tab, Ctrl+T asks for a new one, Ctrl+Page Down turns to the next tab, and
// Ctrl+Alt+S rests it. A page that leaves the screen so leaves its full screen too.
namespace velmora::window::testing {
namespace {

using namespace std::chrono_literals;

class ElementFullScreenTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    server_.page("/player",
                 "<title>player</title><div id=player style='width:300px;height:200px;background:#333'></div>");
    server_.page("/other", "<title>other</title>");
  }

  // A window on the player with another tab behind it, the keyboard in the player's page.
  BrowserWindowController& openPlayer() {
    window_ = BrowserWindowController::open(&chordedApplication(), services_,
                                            WindowOpening::addresses({urlOf(server_, "/player")}));
    EXPECT_TRUE(waitForLoad("/player"));
    player_ = window_->model().activeTabID().value_or(0);
    window_->model().openTabs({urlOf(server_, "/other")}, browser::Activation::keepsActive);
    EXPECT_TRUE(testsupport::focusWindow(window_->window()));
    window_->browser().focusPage();
    return *window_;
  }

  WebKitWebView* playerView() {
    auto tab = window_->model().tab(player_);
    auto* page = tab ? pages::WebPage::of(tab->navigator().get()) : nullptr;
    return page != nullptr ? page->view().get() : nullptr;
  }

  // The player asks for full screen (a script the program runs counts as the user's press).
  bool enterFullScreen() {
    WebKitWebView* view = playerView();
    if (view == nullptr) return false;
    evaluateInPage(view, "document.getElementById('player').requestFullscreen(); 'asked'");
    return testsupport::spinUntil(
        [&] {
          auto tab = window_->model().tab(player_);
          return tab && tab->isFullScreen.peek();
        },
        10s);
  }

  bool pageLeftFullScreen() {
    return testsupport::spinUntil(
        [&] {
          auto tab = window_->model().tab(player_);
          return tab && !tab->isFullScreen.peek();
        },
        10s);
  }

  browser::TabId player_ = 0;
};

TEST_F(ElementFullScreenTest, CtrlWClosesTheTabWhosePageFillsTheScreen) {
  auto& window = openPlayer();
  ASSERT_TRUE(enterFullScreen());
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_w});
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.model().tab(player_) == nullptr; }, 3s));
  EXPECT_EQ(window.model().tabs().size(), 1U);
  // The engine finishes leaving full screen after the page has gone; the program lives on.
  testsupport::spinFor(3s);
  EXPECT_TRUE(window.window().get_visible());
}

TEST_F(ElementFullScreenTest, CtrlTAsksForANewTabAndCtrlPageDownLeavesFullScreenForTheNextTab) {
  auto& window = openPlayer();
  ASSERT_TRUE(enterFullScreen());
  int asked = 0;
  auto action = std::dynamic_pointer_cast<Gio::SimpleAction>(window.window().lookup_action("new-tab"));
  ASSERT_TRUE(action);
  auto counting = action->signal_activate().connect([&](const Glib::VariantBase&) { ++asked; });
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_t});
  EXPECT_TRUE(testsupport::spinUntil([&] { return asked == 1; }, 3s));
  counting.disconnect();

  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  window.browser().focusPage();
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_Page_Down});
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.model().activeTabID() != player_; }, 3s));
  EXPECT_TRUE(pageLeftFullScreen());
  EXPECT_TRUE(testsupport::spinUntil(
      [&] { return evaluateInPage(playerView(), "String(!!document.fullscreenElement)") == "false"; }));

  // The window closes with the page that was in full screen; the program lives on.
  window_.reset();
  testsupport::spinFor(4s);
}

TEST_F(ElementFullScreenTest, RestingTheTabLeavesFullScreen) {
  auto& window = openPlayer();
  ASSERT_TRUE(enterFullScreen());
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_Alt_L, GDK_KEY_s});
  EXPECT_TRUE(testsupport::spinUntil(
      [&] {
        auto tab = window.model().tab(player_);
        return tab && tab->restState.peek() == browser::RestState::resting;
      },
      5s));
  EXPECT_TRUE(pageLeftFullScreen());
  EXPECT_NE(window.model().activeTabID(), player_);
  testsupport::spinFor(3s);
  EXPECT_TRUE(window.window().get_visible());
}

// A page whose web process ends while it shows an element in full screen has nothing in full
// screen any more: the window leaves the full screen the element put it in, and once the page is
// loaded again its Print works.
TEST_F(ElementFullScreenTest, APageWhoseWebProcessEndsInFullScreenLeavesIt) {
  auto& window = openPlayer();
  const bool windowFullBefore = window.window().is_fullscreen();
  ASSERT_TRUE(enterFullScreen());
  const bool windowFollowsTheElement = window.window().is_fullscreen() != windowFullBefore;
  webkit_web_view_terminate_web_process(playerView());
  auto tab = window.model().tab(player_);
  ASSERT_TRUE(tab);
  ASSERT_TRUE(testsupport::spinUntil([&] { return tab->error.peek().has_value(); }, 10s));
  EXPECT_TRUE(pageLeftFullScreen());
  if (windowFollowsTheElement) {
    EXPECT_TRUE(testsupport::spinUntil([&] { return window.window().is_fullscreen() == windowFullBefore; }, 5s));
  }

  window.model().reload();
  ASSERT_TRUE(waitForLoad("/player"));
  EXPECT_TRUE(testsupport::spinUntil([&] {
    const auto print = window.window().lookup_action("print-page");
    return print && print->get_enabled();
  }));
}

}  // namespace
}  // namespace velmora::window::testing
