#include <gdk/gdkkeysyms.h>
#include <gtkmm/application.h>

#include "shell/window/BrowserWindow.hpp"
#include "shell/window/IsolatedTitle.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"
#include "tests/support/RealInput.hpp"

// The application's Quit chord while a page's question is in front: the question is a window of its
// own, and the chord must still reach the application's quit, which decides what happens next.
namespace velmora::window::testing {
namespace {

using namespace std::chrono_literals;

class QuitFromPageDialogTest : public WindowFixture {
 protected:
  static Gtk::Application& application() { return chordedApplication(); }

  void SetUp() override {
    WindowFixture::SetUp();
    // Quitting only counts.
    application().add_action("quit", [this] { ++quits; });
  }

  void TearDown() override {
    window_.reset();
    application().remove_action("quit");
    WindowFixture::TearDown();
  }

  BrowserWindowController& openInApplication(const std::string& path) {
    window_ = BrowserWindowController::open(&application(), services_,
                                            WindowOpening::addresses({*browser::Url::parse(server_.url(path))}));
    return *window_;
  }

  int quits = 0;
};

TEST_F(QuitFromPageDialogTest, ControlQWithAPageQuestionInFrontAsksTheApplicationToQuit) {
  struct Case {
    const char* asking;  // the page's script
    bool hasField;
  };
  const Case cases[] = {
      {"alert('Hello')", false},
      // The prompt's text field has the keyboard; it must not swallow the chord.
      {"prompt('Your name?', 'Ann')", true},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.asking);
    quits = 0;
    server_.page("/ask", std::string("<title>asking</title><script>onload = () => setTimeout(() => {") + each.asking +
                             "; document.title = 'answered'; }, 0);</script>");
    auto& window = openInApplication("/ask");
    ASSERT_TRUE(testsupport::spinUntil([&] { return window.browser().sheets().dialogSheet() != nullptr; }, 20s));
    requests::PageDialogSheet& sheet = *window.browser().sheets().dialogSheet();
    EXPECT_EQ(sheet.field() != nullptr, each.hasField);
    ASSERT_TRUE(testsupport::focusWindow(sheet.window()));

    testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_q});
    EXPECT_TRUE(testsupport::spinUntil([&] { return quits == 1; }));
    // Quitting decides the question's fate: until it does, the question stays and the page waits.
    EXPECT_EQ(window.browser().sheets().dialogSheet(), &sheet);
    EXPECT_TRUE(sheet.window().get_visible());
    EXPECT_NE(window.window().get_title().raw(), window::isolatedTitle("answered"));

    // A plain q is no chord: it stays with the sheet (the field's text).
    testsupport::typeKey(GDK_KEY_q);
    testsupport::spinFor(100ms);
    EXPECT_EQ(quits, 1);
    if (sheet.field() != nullptr) {
      EXPECT_EQ(sheet.field()->get_text(), "q");
    }
    window_.reset();
  }
}

}  // namespace
}  // namespace velmora::window::testing
