/*
 * Opens the welcome page in a new window for each link, walks to the link with Tab and presses
 * Return. Actions added to the application under the real command names record what was sent, so
 * the test sees the command without carrying it out.
 */
#include <gdk/gdkkeysyms.h>

#include "shell/window/tests/pages/WindowFixture.hpp"
#include "tests/support/RealInput.hpp"

// The welcome page's links, followed with the keyboard as a user does, send the application's
// commands.
namespace velmora::window::testing {
namespace {

using namespace std::chrono_literals;

class WelcomePageLinksTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    chordedApplication().add_action("make-default-browser", [this] { sent.push_back("make-default-browser"); });
    chordedApplication().add_action("import-from-arc", [this] { sent.push_back("import-from-arc"); });
  }
  void TearDown() override {
    WindowFixture::TearDown();
    // The actions capture this fixture, so they must not stay on the application after it is gone.
    chordedApplication().remove_action("make-default-browser");
    chordedApplication().remove_action("import-from-arc");
  }
  std::vector<std::string> sent;
};

TEST_F(WelcomePageLinksTest, EachLinkSendsItsApplicationCommand) {
  // The number is how many Tab presses reach the link, so it depends on the order of links in the
  // page.
  for (const auto& [tabs, command] : {std::pair{1, "import-from-arc"}, std::pair{2, "make-default-browser"}}) {
    SCOPED_TRACE(command);
    sent.clear();
    window_ = BrowserWindowController::open(&chordedApplication(), services_, WindowOpening::startPage());
    ASSERT_TRUE(waitForLoad("welcome"));
    ASSERT_TRUE(testsupport::focusWindow(window_->window()));
    // Keys go to whatever holds the focus; a Tab typed before the page has it would throw the
    // count off.
    ASSERT_TRUE(testsupport::spinUntil([&] { return window_->browser().shownPage()->has_focus(); }));
    for (int tab = 0; tab < tabs; ++tab) testsupport::typeKey(GDK_KEY_Tab);
    testsupport::typeKey(GDK_KEY_Return);
    EXPECT_TRUE(testsupport::spinUntil([&] { return !sent.empty(); }));
    EXPECT_EQ(sent, std::vector<std::string>{command});
    // The page stays where it is.
    EXPECT_TRUE(active()->page.peek().url->text().starts_with("velmora://welcome"));
    window_.reset();
  }
}

}  // namespace
}  // namespace velmora::window::testing
