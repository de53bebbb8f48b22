/*
 * Opens a window on a page whose alert comes back after each reload, closes that tab through typed
 * keys or a pointer click, and checks that the dialog was answered and its sheet taken down. The
 * fixture serves the pages and keeps the trap tab's id, which tells afterwards whether the tab is
 * gone. Each test takes the dialog from the sheet before closing, since the sheet goes with the
 * tab and the answer is checked later.
 */
#include <gdk/gdkkeysyms.h>
#include <gtkmm/application.h>

#include "shell/base/LogRecorder.hpp"
#include "shell/window/BrowserWindow.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"
#include "tests/support/RealInput.hpp"

// A page that asks again with every load must never hold the user: its tab closes by the window's
// Ctrl+W and by its close button in the sidebar while its dialog shows, and the dialog is answered
// as cancelled.
namespace velmora::window {
namespace {

using namespace std::chrono_literals;

class TabWithDialogClosingTest : public testing::WindowFixture {
 protected:
  static Gtk::Application& application() { return chordedApplication(); }

  void SetUp() override {
    WindowFixture::SetUp();
    // The alert blocks the script, so the reload runs only once the dialog is answered; the new
    // load then asks again.
    server_.page("/trap",
                 "<title>trap</title><script>onload = () => setTimeout(() => {"
                 "alert('x'); location.reload(); }, 0);</script>");
    server_.page("/calm", "<title>calm</title>");
  }

  // A window on the trap and a calm page behind it; waits for the
  // trap's sheet.
  BrowserWindowController& openTrap() {
    window_ = BrowserWindowController::open(&application(), services_,
                                            WindowOpening::addresses({*browser::Url::parse(server_.url("/trap")),
                                                                      *browser::Url::parse(server_.url("/calm"))}));
    // Read straight after opening, while the first address, the trap, is the active tab.
    trap_ = window_->model().activeTabID().value_or(0);
    // ASSERT macros cannot be used in a function that returns a value, so a timeout is only
    // recorded here and callers check the sheet for null themselves.
    EXPECT_TRUE(testsupport::spinUntil([&] { return window_->browser().sheets().dialogSheet() != nullptr; }, 20s));
    return *window_;
  }

  bool trapClosed() const { return window_->model().tab(trap_) == nullptr; }

  browser::TabId trap_ = 0;
};

TEST_F(TabWithDialogClosingTest, ControlWClosesTheTabWhileItsDialogShows) {
  for (const bool inSheet : {true, false}) {
    SCOPED_TRACE(inSheet ? "the keyboard in the sheet" : "the keyboard in the window");
    // Made anew for each pass and before the window opens, so the count of one cancelled alert
    // below covers this pass alone.
    log::LogRecorder recorder;
    auto& window = openTrap();
    requests::PageDialogSheet* sheet = window.browser().sheets().dialogSheet();
    ASSERT_NE(sheet, nullptr);
    const auto dialog = sheet->dialog();
    ASSERT_TRUE(testsupport::focusWindow(inSheet ? sheet->window() : window.window()));

    testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_w});
    ASSERT_TRUE(testsupport::spinUntil([&] { return trapClosed(); }));
    EXPECT_TRUE(dialog->isAnswered());
    EXPECT_TRUE(testsupport::spinUntil([&] { return window.browser().sheets().dialogSheet() == nullptr; }));
    // Two tabs were opened, so one left means that only the trap closed.
    EXPECT_EQ(window.model().tabs().size(), 1U);
    const auto lines = recorder.messages("pages");
    EXPECT_EQ(
        std::ranges::count_if(
            lines, [](const std::string& line) { return line.starts_with("Alert cancelled by the page leaving"); }),
        1);
    // Ends this pass's window before the next pass opens its own; the references taken from it
    // must not be used after this.
    window_.reset();
  }
}

TEST_F(TabWithDialogClosingTest, TheCloseButtonInTheSidebarClosesTheTabWhileItsDialogShows) {
  auto& window = openTrap();
  requests::PageDialogSheet* sheet = window.browser().sheets().dialogSheet();
  ASSERT_NE(sheet, nullptr);
  const auto dialog = sheet->dialog();
  sidebar::TabRowView* row = window.browser().sidebar().tabList().tabRow(trap_);
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  testsupport::clickAt(row->closeButton(), 11, 11);
  ASSERT_TRUE(testsupport::spinUntil([&] { return trapClosed(); }));
  EXPECT_TRUE(dialog->isAnswered());
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.browser().sheets().dialogSheet() == nullptr; }));
}

}  // namespace
}  // namespace velmora::window
