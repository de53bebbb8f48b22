#include <gdk/gdkkeysyms.h>
#include <giomm/simpleaction.h>
#include <webkit/webkit.h>

#include <memory>
#include <string>

#include "shell/base/GlibPtr.hpp"
#include "shell/kit/ChildPlacement.hpp"
#include "shell/kit/PanelSpot.hpp"
#include "shell/pages/WebPage.hpp"
#include "shell/pages/memory/PageProcessReports.hpp"
#include "shell/sessions/attach/KeptFrame.hpp"
#include "shell/window/tests/pages/PageScript.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"
#include "tests/support/RealInput.hpp"
#include "tests/support/WindowManager.hpp"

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
  [[nodiscard]] bool enterFullScreen() {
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

  [[nodiscard]] bool pageLeftFullScreen() {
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
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.model().tab(player_) == nullptr; }));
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
  EXPECT_TRUE(testsupport::spinUntil([&] { return asked == 1; }));
  counting.disconnect();

  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  window.browser().focusPage();
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_Page_Down});
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.model().activeTabID() != player_; }));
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
  EXPECT_TRUE(testsupport::spinUntil([&] {
    auto tab = window.model().tab(player_);
    return tab && tab->restState.peek() == browser::RestState::resting;
  }));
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
  ASSERT_TRUE(testsupport::spinUntil([&] { return tab->error.peek().has_value(); }));
  EXPECT_TRUE(pageLeftFullScreen());
  if (windowFollowsTheElement) {
    EXPECT_TRUE(testsupport::spinUntil([&] { return window.window().is_fullscreen() == windowFullBefore; }));
  }

  window.model().reload();
  ASSERT_TRUE(waitForLoad("/player"));
  EXPECT_TRUE(testsupport::spinUntil([&] {
    const auto print = window.window().lookup_action("print-page");
    return print && print->get_enabled();
  }));
}

// How a page that shows an element in full screen gives the screen back.
enum class WayOut { escape, pageExits, closeTab, otherTab, rest };

struct FillingCase {
  WayOut way;
  SidebarState sidebar;
};

// Full screen as on a user's desktop: a window manager makes the window fill the screen. It starts
// before the toolkit opens the display.
class ManagedFullScreenTest : public ElementFullScreenTest {
 protected:
  static void SetUpTestSuite() {
    manager_ = std::make_unique<testsupport::WindowManager>();
    ElementFullScreenTest::SetUpTestSuite();
  }
  static void TearDownTestSuite() { manager_.reset(); }

  // Whether the shown page lies at the point of the window's content and reaches its far corner.
  bool pageAt(double x, double y) {
    auto& browser = window_->browser();
    Gtk::Widget* page = browser.shownPage();
    const auto bounds = page != nullptr ? kit::boundsIn(*page, browser.root()) : std::nullopt;
    return bounds && bounds->x == x && bounds->y == y && bounds->x + bounds->width == browser.root().get_width() &&
           bounds->y + bounds->height == browser.root().get_height();
  }

  Gtk::Widget& sidebarView() { return window_->browser().sidebar().view(); }
  Gtk::Widget& topBarField() { return window_->browser().topBarControls().addressField(); }

  ::testing::Message describe() {
    return ::testing::Message() << "sidebar " << sidebarView().is_drawable() << ", top bar "
                                << topBarField().is_drawable() << ", window full screen "
                                << window_->window().is_fullscreen();
  }

  static inline std::unique_ptr<testsupport::WindowManager> manager_;
};

class ElementFillsTheScreenTest : public ManagedFullScreenTest, public ::testing::WithParamInterface<FillingCase> {};

// While a page shows an element in full screen, the element fills the screen alone: the sidebar (its
// address, rows and meter), the top bar and the window's panels are hidden, and the window keeps the
// size it had for its session. Whichever way the page leaves, they come back as they were.
TEST_P(ElementFillsTheScreenTest, ThenTheControlsComeBackAsTheyWere) {
  const FillingCase filling = GetParam();
  defaults_->sidebarHidden.set(filling.sidebar == SidebarState::hidden);
  auto& window = openPlayer();
  auto& browser = window.browser();
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.window().get_mapped() && !window.window().is_fullscreen(); }));
  const sessions::WindowFrame frameBefore = sessions::keptFrame(window.window());

  // A panel of the window stands open, rising from the page area as the downloads panel does.
  kit::PanelSpot spot(browser.overlay(), browser.pageArea(), 8);
  spot.watch({[&] { spot.close(kit::Animated::no); }});
  spot.open(std::make_unique<kit::FloatingPanel>(), kit::Animated::no);
  kit::FloatingPanel& panel = *spot.panel();

  Gtk::Widget& sidebarView = this->sidebarView();
  Gtk::Widget& topBarField = this->topBarField();
  const bool sidebarShown = filling.sidebar == SidebarState::shown;
  const auto controlsAsBefore = [&] {
    return sidebarView.is_drawable() == sidebarShown && topBarField.is_drawable() == !sidebarShown &&
           panel.is_drawable() && pageAt(sidebarShown ? kSidebarWidth : 0, sidebarShown ? 0 : kTopBarHeight);
  };
  const auto describe = [&] { return this->describe() << ", panel " << panel.is_drawable(); };
  ASSERT_TRUE(testsupport::spinUntil(controlsAsBefore)) << describe();

  ASSERT_TRUE(enterFullScreen());
  const auto pageAlone = [&] {
    return window.window().is_fullscreen() && !sidebarView.is_drawable() && !topBarField.is_drawable() &&
           !panel.is_drawable() && pageAt(0, 0) && browser.root().get_width() == window.window().get_width();
  };
  EXPECT_TRUE(testsupport::spinUntil(pageAlone)) << describe();
  // The page hears of its new size a moment after the window lays it out.
  EXPECT_TRUE(testsupport::spinUntil([&] {
    return evaluateInPage(playerView(), "String(innerWidth === screen.width && innerHeight === screen.height)") ==
           "true";
  }));
  const sessions::WindowFrame frameFilling = sessions::keptFrame(window.window());
  EXPECT_EQ(frameFilling.width, frameBefore.width);
  EXPECT_EQ(frameFilling.height, frameBefore.height);

  switch (filling.way) {
    case WayOut::escape:
      testsupport::typeKey(GDK_KEY_Escape);
      break;
    case WayOut::pageExits:
      evaluateInPage(playerView(), "document.exitFullscreen(); 'left'");
      break;
    case WayOut::closeTab:
      testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_w});
      break;
    case WayOut::otherTab:
      testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_Page_Down});
      break;
    case WayOut::rest:
      testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_Alt_L, GDK_KEY_s});
      break;
  }
  const bool playerStays = filling.way == WayOut::escape || filling.way == WayOut::pageExits;
  EXPECT_TRUE(testsupport::spinUntil([&] { return (window.model().activeTabID() == player_) == playerStays; }));
  EXPECT_TRUE(testsupport::spinUntil([&] { return controlsAsBefore() && !window.window().is_fullscreen(); }))
      << describe();
  EXPECT_EQ(defaults_->sidebarHidden.peek(), filling.sidebar == SidebarState::hidden);
  EXPECT_EQ(spot.panel(), &panel);
}

INSTANTIATE_TEST_SUITE_P(WaysOut, ElementFillsTheScreenTest,
                         ::testing::Values(FillingCase{WayOut::escape, SidebarState::shown},
                                           FillingCase{WayOut::pageExits, SidebarState::hidden},
                                           FillingCase{WayOut::closeTab, SidebarState::shown},
                                           FillingCase{WayOut::otherTab, SidebarState::hidden},
                                           FillingCase{WayOut::rest, SidebarState::shown}),
                         [](const auto& info) {
                           const char* sidebar = info.param.sidebar == SidebarState::shown ? "Sidebar" : "TopBar";
                           switch (info.param.way) {
                             case WayOut::escape:
                               return std::string("Escape") + sidebar;
                             case WayOut::pageExits:
                               return std::string("PageExits") + sidebar;
                             case WayOut::closeTab:
                               return std::string("CtrlW") + sidebar;
                             case WayOut::otherTab:
                               return std::string("OtherTab") + sidebar;
                             case WayOut::rest:
                               return std::string("Rest") + sidebar;
                           }
                           return std::string();
                         });

// A video player's page that goes in and out of full screen on every press (as players do on a
// double-click), pressed faster than the window manager answers, three times over: once the page's
// requests are answered, the window and its controls stand as the page stands; Escape then ends
// full screen with the controls back, and so it does after the page's next request.
TEST_F(ManagedFullScreenTest, FastTogglesLeaveTheWindowAsThePageStands) {
  server_.page(
      "/toggler",
      "<title>toggler</title><style>html,body{margin:0;height:100%;background:#333}</style><script>"
      "window.presses = 0; window.others = 0; window.waiting = 0;"
      "const ask = (request) => { ++window.waiting; request.finally(() => --window.waiting).catch(() => {}); };"
      "addEventListener('mousedown', (event) => {"
      "  if (event.button !== 0) { ++window.others; return; }"
      "  ++window.presses;"
      "  if (document.fullscreenElement) ask(document.exitFullscreen());"
      "  else ask(document.documentElement.requestFullscreen());"
      "});</script>");
  window_ = BrowserWindowController::open(&chordedApplication(), services_,
                                          WindowOpening::addresses({urlOf(server_, "/toggler")}));
  auto& window = *window_;
  ASSERT_TRUE(waitForLoad("/toggler"));
  player_ = window.model().activeTabID().value_or(0);
  window.model().openTabs({urlOf(server_, "/other")}, browser::Activation::keepsActive);
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.window().get_mapped() && !window.window().is_fullscreen(); }));
  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  const auto controlsShown = [&] {
    return sidebarView().is_drawable() && !topBarField().is_drawable() && pageAt(kSidebarWidth, 0);
  };
  ASSERT_TRUE(testsupport::spinUntil(controlsShown)) << describe();
  ASSERT_TRUE(testsupport::spinUntil([&] { return laidOutAtViewWidth(playerView()); }));

  const auto page = [&](const std::string& script) { return evaluateInPage(playerView(), script); };
  const auto pageAlone = [&] {
    return window.window().is_fullscreen() && !sidebarView().is_drawable() && !topBarField().is_drawable() &&
           pageAt(0, 0);
  };
  const auto windowAsBefore = [&] {
    auto tab = window.model().tab(player_);
    return !window.window().is_fullscreen() && controlsShown() && tab && !tab->isFullScreen.peek();
  };
  const auto standsAsThePage = [&] {
    const std::string standing = page("String(!!document.fullscreenElement)");
    return (standing == "true" && pageAlone()) || (standing == "false" && windowAsBefore());
  };
  const auto describePage = [&] {
    return describe() << ", the page in full screen " << page("String(!!document.fullscreenElement)") << " after "
                      << page("String(window.presses)") << " presses";
  };

  // The middle of the page lies on the page in and out of full screen.
  Gtk::Widget& shown = *window.browser().shownPage();
  testsupport::moveTo(shown, shown.get_width() / 2.0, shown.get_height() / 2.0);
  // A hand faster than the window manager, at paces that meet the page's requests at different
  // stages.
  const std::chrono::milliseconds paces[] = {20ms, 120ms, 160ms};
  for (int round = 1; round <= 3; ++round) {
    testsupport::clickRepeatedly(41, paces[round - 1]);
    // The middle button, pressed last, tells when the page has had every press before it.
    testsupport::clickButton(2, 10ms);
    ASSERT_TRUE(testsupport::spinUntil([&] { return page("String(window.others)") == std::to_string(round); }, 90s));
    EXPECT_TRUE(testsupport::spinUntil([&] { return page("String(window.waiting)") == "0"; }))
        << "round " << round << ": requests the page never had answered: " << page("String(window.waiting)");
    EXPECT_TRUE(testsupport::spinUntil(standsAsThePage)) << "round " << round << ": " << describePage();
  }

  // Escape ends full screen, whatever the presses left.
  testsupport::typeKey(GDK_KEY_Escape);
  EXPECT_TRUE(testsupport::spinUntil([&] { return page("String(!!document.fullscreenElement)") == "false"; }));
  EXPECT_TRUE(testsupport::spinUntil(windowAsBefore)) << describePage();

  // The page's next request is answered, and Escape ends what it brings.
  page(
      "window.answer = 'none'; document.documentElement.requestFullscreen()"
      ".then(() => window.answer = 'in', () => window.answer = 'refused'); 'asked'");
  EXPECT_TRUE(testsupport::spinUntil([&] { return page("window.answer") != "none"; }));
  EXPECT_TRUE(testsupport::spinUntil(standsAsThePage)) << describePage();
  testsupport::typeKey(GDK_KEY_Escape);
  EXPECT_TRUE(testsupport::spinUntil(windowAsBefore)) << describePage();
}

// The engine can stay on its way into full screen for good (see the test above): it said the page
// enters and the window is full screen, but nothing is in full screen and the engine answers no
// more. Once all is still, the controls come back and the window leaves full screen; and when the
// user takes the window out of full screen first (F11), the controls come back too.
TEST_F(ManagedFullScreenTest, AnEngineStuckOnItsWayInGivesTheWindowAndTheControlsBack) {
  auto& window = openPlayer();
  const auto controlsShown = [&] {
    auto tab = window.model().tab(player_);
    return !window.window().is_fullscreen() && sidebarView().is_drawable() && pageAt(kSidebarWidth, 0) && tab &&
           !tab->isFullScreen.peek();
  };
  ASSERT_TRUE(testsupport::spinUntil(controlsShown)) << describe();
  // What the engine does on its way in, up to where it stays.
  const auto stuckOnTheWayIn = [&] {
    gboolean handled = FALSE;
    g_signal_emit_by_name(playerView(), "enter-fullscreen", &handled);
    window.window().fullscreen();
    return testsupport::spinUntil([&] {
      auto tab = window.model().tab(player_);
      return window.window().is_fullscreen() && tab && tab->isFullScreen.peek();
    });
  };

  ASSERT_TRUE(stuckOnTheWayIn()) << describe();
  EXPECT_TRUE(testsupport::spinUntil(controlsShown)) << describe();

  ASSERT_TRUE(stuckOnTheWayIn()) << describe();
  window.window().unfullscreen();
  EXPECT_TRUE(testsupport::spinUntil(controlsShown)) << describe();
}

// How a page opened by another leaves the screen after it showed an element in full screen.
enum class Leaving { escapeThenClose, closeInFullScreen, restInFullScreen };

class SharedProcessFullScreenTest : public ElementFullScreenTest, public ::testing::WithParamInterface<Leaving> {
 protected:
  WebKitWebView* viewOf(browser::TabId id) {
    auto tab = window_->model().tab(id);
    auto* page = tab ? pages::WebPage::of(tab->navigator().get()) : nullptr;
    return page != nullptr ? page->view().get() : nullptr;
  }
};

// A page opened by another page's window.open shares its opener's web process. When it leaves the
// screen after it showed an element in full screen, the opener's page stays as it was, typed text
// and all, and the opened page's view goes; when the opener's page goes too, the program outlives
// the end of the process they shared.
TEST_P(SharedProcessFullScreenTest, TheOpenersPageLivesOnAndTheProgramToo) {
  server_.page("/opener", clickablePage("<div class=area onclick=\"window.open('/opened')\">open</div>"
                                        "<textarea id=notes></textarea>"));
  server_.page("/opened", "<title>opened</title><div id=player style='width:300px;height:200px'></div>");
  window_ = BrowserWindowController::open(&chordedApplication(), services_,
                                          WindowOpening::addresses({urlOf(server_, "/opener")}));
  auto& window = *window_;
  ASSERT_TRUE(waitForLoad("/opener"));
  const browser::TabId opener = window.model().activeTabID().value_or(0);
  window.model().openTabs({urlOf(server_, "/other")}, browser::Activation::keepsActive);
  EXPECT_EQ(evaluateInPage(viewOf(opener), "document.getElementById('notes').value = 'half a letter'"),
            "half a letter");

  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  testsupport::clickAt(*window.browser().shownPage(), 40, 40);
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.model().shownTabIDs().size() == 3; }));
  player_ = window.model().activeTabID().value_or(0);
  ASSERT_NE(player_, opener);
  ASSERT_TRUE(waitForLoad("/opened"));
  ASSERT_TRUE(testsupport::spinUntil([&] {
    const auto a = pages::reportedProcess(viewOf(opener));
    return a && a == pages::reportedProcess(viewOf(player_));
  })) << "the opened page does not share its opener's web process";
  GWeakRef opened;
  g_weak_ref_init(&opened, viewOf(player_));
  auto openedView = [&] { return base::GObjectPtr<WebKitWebView>(WEBKIT_WEB_VIEW(g_weak_ref_get(&opened))); };

  window.browser().focusPage();
  ASSERT_TRUE(enterFullScreen());
  switch (GetParam()) {
    case Leaving::escapeThenClose:
      testsupport::typeKey(GDK_KEY_Escape);
      ASSERT_TRUE(pageLeftFullScreen());
      testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_w});
      break;
    case Leaving::closeInFullScreen:
      testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_w});
      break;
    case Leaving::restInFullScreen:
      testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_Alt_L, GDK_KEY_s});
      break;
  }
  ASSERT_TRUE(testsupport::spinUntil([&] { return viewOf(player_) == nullptr; }));

  // The opened page's view goes while the opener's page lives on in the process they share.
  EXPECT_TRUE(testsupport::spinUntil([&] { return openedView() == nullptr; }))
      << "the opened page's view is still kept";
  testsupport::spinFor(3s);
  auto tab = window.model().tab(opener);
  ASSERT_TRUE(tab);
  EXPECT_FALSE(tab->error.peek().has_value()) << tab->error.peek()->page.heading;
  EXPECT_EQ(evaluateInPage(viewOf(opener), "document.getElementById('notes').value"), "half a letter");

  // Then the opener's page goes and their process ends; the program lives on long enough for an
  // answer owed to a view freed too early to have taken it down.
  g_weak_ref_clear(&opened);
  window.model().closeTab(opener, browser::WakeNext::no);
  testsupport::spinFor(3s);
  EXPECT_TRUE(window.window().get_visible());
}

INSTANTIATE_TEST_SUITE_P(Leavings, SharedProcessFullScreenTest,
                         ::testing::Values(Leaving::escapeThenClose, Leaving::closeInFullScreen,
                                           Leaving::restInFullScreen),
                         [](const auto& info) {
                           switch (info.param) {
                             case Leaving::escapeThenClose:
                               return "EscapeThenClose";
                             case Leaving::closeInFullScreen:
                               return "CloseInFullScreen";
                             case Leaving::restInFullScreen:
                               return "RestInFullScreen";
                           }
                           return "";
                         });

}  // namespace
}  // namespace velmora::window::testing
