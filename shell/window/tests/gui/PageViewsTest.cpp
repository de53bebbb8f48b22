/*
 * Checks the widgets around a page in a real GTK window: the error page, the address field and the
 * page controls. The first two are given their content directly and report presses through a
 * callback. The controls instead read a PageActions model, follow its changes through the main
 * loop and call back into it when clicked. Cases that type real keys focus the window first, since
 * key events go to the focused window.
 */
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <string>
#include <vector>

#include "shell/base/Observable.hpp"
#include "shell/window/AddressFieldView.hpp"
#include "shell/window/ErrorPageView.hpp"
#include "shell/window/PageControls.hpp"
#include "shell/window/tests/gui/ViewFixture.hpp"
#include "tests/support/Display.hpp"
#include "tests/support/MainLoop.hpp"
#include "tests/support/RealInput.hpp"

namespace velmora::window {
namespace {

using namespace std::chrono_literals;
using Action = browser::ErrorPage::Action;

class PageViewsTest : public testing::ViewFixture {};

// The heading carries markup on purpose, so that a label which interpreted it would show different
// text. The two buttons have different actions, which lets a test tell which one was pressed.
browser::TabError refusedError() {
  browser::TabError error;
  error.page.tone = browser::ErrorPage::Tone::danger;
  error.page.status = "Can't connect";
  error.page.heading = "<b>127.0.0.1</b> refused to connect";
  error.page.line = "The site may be down.";
  error.page.buttons = {{Action::tryAgain, "Try again"}, {Action::showDetails, "Show details"}};
  return error;
}

TEST_F(PageViewsTest, ErrorPageShowsItsTextsAsPlainTextAndReportsItsButtons) {
  // The tab ID is handed back by tab(), so whoever receives an action can tell which tab the page
  // belongs to.
  ErrorPageView page(refusedError(), 4, kit::Shape::rounded);
  std::vector<Action> pressed;
  page.onAction = [&](Action action) { pressed.push_back(action); };
  show(page, 900, 600);
  EXPECT_EQ(page.tab(), 4u);
  EXPECT_EQ(page.heading().get_text(), "<b>127.0.0.1</b> refused to connect");
  EXPECT_FALSE(page.heading().get_use_markup());
  ASSERT_EQ(page.buttons().size(), 2u);
  EXPECT_EQ(page.buttons()[0]->get_name(), "errorPage.tryAgain");
  EXPECT_EQ(page.buttons()[1]->get_name(), "errorPage.showDetails");
  // Style follows position: the first button is the primary one, later ones are outlined.
  EXPECT_EQ(page.buttons()[0]->options().style, kit::TextButton::Style::primary);
  EXPECT_EQ(page.buttons()[1]->options().style, kit::TextButton::Style::outlined);
  // Clicks the second button, so a page that reported the first action regardless would fail.
  page.buttons()[1]->performClick();
  EXPECT_EQ(pressed, (std::vector<Action>{Action::showDetails}));
  // The column is centred: 560 wide, with the mark at its left edge 96 points down.
  double x = 0;
  double y = 0;
  page.buttons()[0]->translate_coordinates(const_cast<Gtk::Widget&>(page.content()), 0, 0, x, y);
  // (900 - 560) / 2 = 170, measured within the page's content.
  EXPECT_EQ(x, 170);
  EXPECT_EQ(page.dot().cornerRadius, 4);
  // The shape can change after construction, and the dot's corners follow without a new page.
  page.follow(kit::Shape::flat);
  EXPECT_EQ(page.dot().cornerRadius, 0);
}

TEST_F(PageViewsTest, TabCyclesThroughTheErrorPageButtons) {
  ErrorPageView page(refusedError(), 4, kit::Shape::rounded);
  show(page, 900, 600);
  ASSERT_TRUE(testsupport::focusWindow(window_));
  // Focus starts on the page itself, not on a button, so the first Tab has to land on the first
  // button.
  page.grab_focus();
  ASSERT_TRUE(testsupport::spinUntil([&] { return page.has_focus(); }));
  testsupport::typeChord({GDK_KEY_Tab});
  EXPECT_TRUE(page.buttons()[0]->has_focus());
  testsupport::typeChord({GDK_KEY_Tab});
  EXPECT_TRUE(page.buttons()[1]->has_focus());
  testsupport::typeChord({GDK_KEY_Tab});
  EXPECT_TRUE(page.buttons()[0]->has_focus());  // nothing else in the window: focus wraps
  EXPECT_TRUE(containsFocus(page));
}

TEST_F(PageViewsTest, AddressFieldShowsPlaceholderTextOrDisplay) {
  AddressFieldView field(kit::Shape::rounded, "sidebar.address", 32);
  show(field, 400, 32);
  // Nothing has been shown yet, so the placeholder, the search marker and the shortcut hint appear
  // together.
  EXPECT_EQ(field.label().get_text(), "Search or enter address");
  EXPECT_EQ(field.marker(), AddressFieldView::Marker::search);
  EXPECT_EQ(field.hint().get_text(), "Ctrl+L");

  const browser::AddressDisplay secure{browser::AddressMarker::secure, "example.org", "/a?b"};
  field.show("https://example.org/a?b", secure);
  // Showing the same address and display again must not redraw; the counter is read after the
  // first show and has to stay there.
  const unsigned drawn = field.redraws();
  field.show("https://example.org/a?b", secure);
  EXPECT_EQ(field.redraws(), drawn);
  // The label joins the display's host and the rest, and leaves out the scheme. The marker carries
  // that information instead, with a visible label only for the address that is not secure.
  EXPECT_EQ(field.label().get_text(), "example.org/a?b");
  EXPECT_EQ(field.marker(), AddressFieldView::Marker::secure);
  EXPECT_FALSE(field.markerLabel().get_visible());

  field.show("http://plain.test/", browser::AddressDisplay{browser::AddressMarker::notSecure, "plain.test", "/"});
  EXPECT_EQ(field.marker(), AddressFieldView::Marker::notSecure);
  EXPECT_TRUE(field.markerLabel().get_visible());

  // Without a display the text appears as given and has no marker, as while the user types. Empty
  // text brings the placeholder back.
  field.show("typed words", std::nullopt);
  EXPECT_EQ(field.label().get_text(), "typed words");
  EXPECT_EQ(field.marker(), AddressFieldView::Marker::none);
  field.show("", std::nullopt);
  EXPECT_EQ(field.label().get_text(), "Search or enter address");

  int presses = 0;
  field.onPress = [&] { ++presses; };
  ASSERT_TRUE(testsupport::focusWindow(window_));
  field.grab_focus();
  testsupport::typeChord({GDK_KEY_Return});
  testsupport::typeChord({GDK_KEY_space});
  testsupport::typeChord({GDK_KEY_a});
  // Return and space press the field as they would a button; the letter does not, so three keys
  // make two presses.
  EXPECT_EQ(presses, 2);
}

// A model of the page controls' own, changed from the test.
class FakeActions : public PageActions {
 public:
  // Reads through the observable, so controls that call this while tracking are run again when the
  // test sets a new page. The other getters below work the same way, apart from activeAddress.
  browser::PageState activePage() const override { return page.get(); }
  bool canGoBack() const override { return page.get().canGoBack; }
  bool canReload() const override { return page.get().url.has_value(); }
  std::string addressText() const override { return text.get(); }
  // No display, so the field falls back to the plain addressText.
  std::optional<browser::AddressDisplay> activeAddress() const override { return std::nullopt; }
  void goBack() override { calls.push_back("back"); }
  void goForward() override { calls.push_back("forward"); }
  void reload() override { calls.push_back("reload"); }
  void stopLoading() override { calls.push_back("stop"); }

  base::Observable<browser::PageState> page;
  base::Observable<std::string> text;
  // The calls in the order they arrive, so one comparison checks both which action a click reached
  // and the sequence.
  std::vector<std::string> calls;
};

TEST_F(PageViewsTest, PageControlsFollowTheModelAndTurnReloadIntoStop) {
  // Declared before the controls so that it outlives them; they keep using it for updates and
  // clicks.
  FakeActions actions;
  PageControls controls(actions, kit::Shape::rounded, ControlsPlace::topBar);
  EXPECT_EQ(controls.addressField().get_name(), "topbar.address");
  EXPECT_EQ(controls.sidebarButton().accessibleLabel(), "Show sidebar");
  EXPECT_FALSE(controls.backButton().get_sensitive());
  // The default page has no URL, so canReload is false, and canGoBack starts false as well.
  EXPECT_FALSE(controls.reloadButton().get_sensitive());
  EXPECT_EQ(controls.reloadButton().symbol(), "arrow.clockwise");

  browser::PageState loading;
  loading.url = browser::Url::parse("http://127.0.0.1/");
  loading.isLoading = true;
  loading.canGoBack = true;
  actions.page.set(loading);
  actions.text.set("127.0.0.1");
  // Updates arrive through the main loop, not inside set, so the test waits for the new symbol
  // before it checks the rest.
  ASSERT_TRUE(testsupport::spinUntil([&] { return controls.reloadButton().symbol() == "xmark"; }));
  EXPECT_EQ(controls.reloadButton().accessibleLabel(), "Stop loading");
  EXPECT_TRUE(controls.backButton().get_sensitive());
  EXPECT_EQ(controls.addressField().label().get_text(), "127.0.0.1");
  // While the page loads the same button stops it. It must therefore record stop here and reload
  // after the symbol has changed back.
  controls.reloadButton().performClick();
  controls.backButton().performClick();

  loading.isLoading = false;
  actions.page.set(loading);
  ASSERT_TRUE(testsupport::spinUntil([&] { return controls.reloadButton().symbol() == "arrow.clockwise"; }));
  EXPECT_TRUE(controls.reloadButton().get_sensitive());
  controls.reloadButton().performClick();
  EXPECT_EQ(actions.calls, (std::vector<std::string>{"stop", "back", "reload"}));
}

}  // namespace
}  // namespace velmora::window
