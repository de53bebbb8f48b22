#include <gdk/gdkkeysyms.h>
#include <webkit/webkit.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/pages/PageFocus.hpp"
#include "shell/window/tests/pages/PageScript.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"
#include "tests/support/RealInput.hpp"

// Real Tab and Shift+Tab presses go round the page's links and the window's controls in both
// directions, and the keyboard is never left nowhere: past the page's last link it goes to the
// window, and from the window back into the page, onto its first link (its last going back).
namespace velmora::window::testing {
namespace {

using namespace std::chrono_literals;

class PageTabCycleTest : public WindowFixture {
 protected:
  // Where the keyboard is: "page:" and the page's focused element, "window" for a control of the
  // window, "nowhere" when nothing has it. Asking the page runs the main loop, in which the keyboard
  // may leave the page: its answer counts only when the window's focus stayed where it was.
  std::string keyboard() {
    for (;;) {
      Gtk::Widget* focus = window_->window().get_focus();
      if (focus == nullptr) return "nowhere";
      GtkWidget* page = pages::pageHolding(focus->gobj());
      if (page == nullptr) return "window";
      const std::string element = evaluateInPage(WEBKIT_WEB_VIEW(page),
                                                 "document.activeElement ? (document.activeElement.id ||"
                                                 " document.activeElement.tagName) : ''");
      if (window_->window().get_focus() == focus) return "page:" + element;
    }
  }

  // Presses the key until the keyboard is in the page again (at most 30 times); every place the
  // keyboard went, in order. Each press is waited for until the keyboard has moved, to another
  // control of the window or element of the page. A page that let its last link go shows its body
  // as focused only until the keyboard moves on, unless the keyboard is lost there.
  std::vector<std::string> pressUntilBackInThePage(std::vector<unsigned> keys) {
    std::vector<std::string> places;
    for (int i = 0; i < 30; ++i) {
      const Gtk::Widget* before = window_->window().get_focus();
      const std::string was = keyboard();
      testsupport::typeChord(keys);
      std::string now;
      if (!testsupport::spinUntil([&] {
            now = keyboard();
            return (window_->window().get_focus() != before || now != was) && now != "page:BODY";
          })) {
        ADD_FAILURE() << "press " << i + 1 << " did not move the keyboard on from " << was << ": it is at " << now;
        break;
      }
      places.push_back(now);
      if (places.size() > 1 && places.back().starts_with("page:")) break;
    }
    return places;
  }
};

TEST_F(PageTabCycleTest, TabAndShiftTabGoRoundPageAndWindowInBothDirections) {
  server_.page("/links", "<title>links</title><a href='#1' id=one>one</a> <a href='#2' id=two>two</a>");
  window_ = BrowserWindowController::open(&chordedApplication(), services_,
                                          WindowOpening::addresses({urlOf(server_, "/links")}));
  ASSERT_TRUE(waitForLoad("/links"));
  ASSERT_TRUE(testsupport::focusWindow(window_->window()));
  window_->browser().focusPage();
  ASSERT_TRUE(testsupport::spinUntil([&] { return keyboard().starts_with("page:"); })) << keyboard();

  testsupport::typeKey(GDK_KEY_Tab);
  ASSERT_TRUE(testsupport::spinUntil([&] { return keyboard() == "page:one"; })) << keyboard();
  testsupport::typeKey(GDK_KEY_Tab);
  ASSERT_TRUE(testsupport::spinUntil([&] { return keyboard() == "page:two"; })) << keyboard();

  // Forward: out of the page after its last link, through the window, back onto its first link.
  const auto forward = pressUntilBackInThePage({GDK_KEY_Tab});
  ASSERT_GE(forward.size(), 2U);
  EXPECT_EQ(forward.front(), "window");
  for (std::size_t i = 0; i + 1 < forward.size(); ++i) EXPECT_EQ(forward[i], "window") << "press " << i + 1;
  EXPECT_EQ(forward.back(), "page:one");

  // Back: out of the page before its first link, through the window, back onto its last link.
  const auto back = pressUntilBackInThePage({GDK_KEY_Shift_L, GDK_KEY_Tab});
  ASSERT_GE(back.size(), 2U);
  for (std::size_t i = 0; i + 1 < back.size(); ++i) EXPECT_EQ(back[i], "window") << "press " << i + 1;
  EXPECT_EQ(back.back(), "page:two");
  // The window's controls are the same number of presses in both directions.
  EXPECT_EQ(back.size(), forward.size());
}

}  // namespace
}  // namespace velmora::window::testing
