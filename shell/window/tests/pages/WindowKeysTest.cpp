#include <gdk/gdkkeysyms.h>
#include <giomm/simpleaction.h>

#include <cmath>

#include "shell/pages/WebPage.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"
#include "tests/support/RealInput.hpp"

// The keys a Linux user reaches for, pressed through the X server into a window of an application
// that carries the program's chords: reloading, full screen, zoom after a bar was opened and closed.
namespace velmora::window::testing {
namespace {

using namespace std::chrono_literals;

class WindowKeysTest : public WindowFixture {
 protected:
  BrowserWindowController& openOn(const std::string& path) {
    window_ = BrowserWindowController::open(&chordedApplication(), services_,
                                            WindowOpening::addresses({*browser::Url::parse(server_.url(path))}));
    EXPECT_TRUE(waitForLoad(path));
    EXPECT_TRUE(testsupport::focusWindow(window_->window()));
    return *window_;
  }
};

TEST_F(WindowKeysTest, F5CtrlRCtrlShiftRAndCtrlF5ReloadThePageAndRestNothing) {
  server_.page("/a", "<title>A</title>");
  server_.page("/b", "<title>B</title>");
  auto& window = openOn("/a");
  window.model().openAddress(*browser::Url::parse(server_.url("/b")), browser::TabChoice::newTab);
  ASSERT_TRUE(waitForLoad("/b"));
  const auto tab = window.model().activeTabID();
  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  const std::vector<std::pair<const char*, std::vector<unsigned>>> chords{
      {"F5", {GDK_KEY_F5}},
      {"Ctrl+R", {GDK_KEY_Control_L, GDK_KEY_r}},
      {"Ctrl+Shift+R", {GDK_KEY_Control_L, GDK_KEY_Shift_L, GDK_KEY_r}},
      {"Ctrl+F5", {GDK_KEY_Control_L, GDK_KEY_F5}},
  };
  for (const auto& [name, keys] : chords) {
    SCOPED_TRACE(name);
    const int hits = server_.hits("/b");
    ASSERT_TRUE(testsupport::spinUntil([&] { return window.window().lookup_action("reload-page")->get_enabled(); }));
    testsupport::typeChord(keys);
    EXPECT_TRUE(testsupport::spinUntil([&] { return server_.hits("/b") == hits + 1; }));
    ASSERT_TRUE(waitForLoad("/b"));
    EXPECT_EQ(window.model().activeTabID(), tab);
    EXPECT_EQ(active()->restState.peek(), browser::RestState::awake);
  }
}

TEST_F(WindowKeysTest, F11AndCtrlShiftFAskForFullScreenAndCtrlAltSRestsTheTab) {
  server_.page("/a", "<title>A</title>");
  server_.page("/b", "<title>B</title>");
  auto& window = openOn("/a");
  const auto first = window.model().activeTabID();
  window.model().openAddress(*browser::Url::parse(server_.url("/b")), browser::TabChoice::newTab);
  ASSERT_TRUE(waitForLoad("/b"));
  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  // The test display has no window manager to honour the request; what counts is that the key
  // reaches the window's command.
  int asked = 0;
  auto action = std::dynamic_pointer_cast<Gio::SimpleAction>(window.window().lookup_action("toggle-full-screen"));
  ASSERT_TRUE(action);
  auto counting = action->signal_activate().connect([&](const Glib::VariantBase&) { ++asked; });
  testsupport::typeKey(GDK_KEY_F11);
  EXPECT_TRUE(testsupport::spinUntil([&] { return asked == 1; }));
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_Shift_L, GDK_KEY_f});
  EXPECT_TRUE(testsupport::spinUntil([&] { return asked == 2; }));
  counting.disconnect();

  // Rest tab rests the tab in front and shows another.
  const auto rested = window.model().activeTabID();
  ASSERT_NE(rested, first);
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.window().lookup_action("rest-tab")->get_enabled(); }));
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_Alt_L, GDK_KEY_s});
  EXPECT_TRUE(testsupport::spinUntil(
      [&] { return window.model().tab(*rested)->restState.peek() == browser::RestState::resting; }));
}

// Opening and closing the find bar, then zooming in: Ctrl+0 brings the page back to its actual
// size, as the menu item does.
TEST_F(WindowKeysTest, CtrlZeroAfterTheFindBarWasOpenedAndClosedGivesTheActualSize) {
  server_.page("/a", "<title>A</title><p>words to find</p>");
  auto& window = openOn("/a");
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_f});
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().find().bar() != nullptr; }));
  testsupport::typeKey(GDK_KEY_Escape);
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().find().bar() == nullptr; }));
  testsupport::spinFor(100ms);
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_equal});
  ASSERT_TRUE(testsupport::spinUntil([&] { return active()->zoom > 1.01; }));
  testsupport::spinFor(100ms);
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_0});
  EXPECT_TRUE(testsupport::spinUntil([&] { return std::abs(active()->zoom - 1.0) < 0.001; })) << active()->zoom;
}

// Ctrl+Page Down and Ctrl+Page Up go to the tab below and the tab above in the sidebar, as in every
// Linux browser, also with the keyboard in the page. Ctrl+Shift+I opens the engine's inspector for
// the page, only while "Allow Web Inspector" lets pages be inspected.
TEST_F(WindowKeysTest, CtrlPageKeysMoveThroughTheTabsAndCtrlShiftIOpensTheInspectorOnlyWhenAllowed) {
  server_.page("/a", "<title>A</title>");
  server_.page("/b", "<title>B</title>");
  auto& window = openOn("/a");
  window.model().openAddress(*browser::Url::parse(server_.url("/b")), browser::TabChoice::newTab);
  ASSERT_TRUE(waitForLoad("/b"));
  const auto ids = window.model().shownTabIDs();
  ASSERT_EQ(ids.size(), 2U);
  ASSERT_EQ(window.model().activeTabID(), ids[1]);
  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  window.browser().focusPage();
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.window().lookup_action("show-next-tab")->get_enabled(); }));
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_Page_Up});
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.model().activeTabID() == ids[0]; }));
  ASSERT_TRUE(waitForLoad("/a"));
  window.browser().focusPage();
  testsupport::spinFor(100ms);
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_Page_Down});
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.model().activeTabID() == ids[1]; }));
  ASSERT_TRUE(waitForLoad("/b"));

  auto* page = pages::WebPage::of(active()->navigator().get());
  ASSERT_NE(page, nullptr);
  const auto inspectorOpen = [&] { return page->inspectorShown(); };

  // Not allowed: the command is off and the key opens nothing, neither the page's inspector nor the
  // toolkit's own (its window or its question), with the keyboard in the page or in the address field.
  EXPECT_FALSE(window.window().lookup_action("show-web-inspector")->get_enabled());
  const std::size_t windows = Gtk::Window::list_toplevels().size();
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_Shift_L, GDK_KEY_i});
  testsupport::spinFor(300ms);
  EXPECT_FALSE(inspectorOpen());
  EXPECT_EQ(Gtk::Window::list_toplevels().size(), windows) << "a window opened with the page focused";
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_l});
  testsupport::spinFor(100ms);
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_Shift_L, GDK_KEY_i});
  testsupport::spinFor(300ms);
  EXPECT_FALSE(inspectorOpen());
  EXPECT_EQ(Gtk::Window::list_toplevels().size(), windows) << "a window opened with the address field focused";

  // Allowed, as the settings' switch does it: the key opens the inspector on the page.
  defaults_->allowWebInspector.set(true);
  standard_->views().setPagesInspectable(true);
  ASSERT_TRUE(
      testsupport::spinUntil([&] { return window.window().lookup_action("show-web-inspector")->get_enabled(); }));
  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_Shift_L, GDK_KEY_i});
  EXPECT_TRUE(testsupport::spinUntil(inspectorOpen));
}

}  // namespace
}  // namespace velmora::window::testing
