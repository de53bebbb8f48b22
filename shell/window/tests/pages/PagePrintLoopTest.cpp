#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>

#include <algorithm>
#include <functional>
#include <string>

#include "shell/base/LogRecorder.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"
#include "tests/support/RealInput.hpp"

// A page that asks to print on load and again as soon as its dialog ends gets a print dialog only
// from the user's own press in it, one per press; while its dialog shows, the window stays the
// user's, and closing the tab ends the dialog.
namespace velmora::window::testing {
namespace {

using namespace std::chrono_literals;

// The print dialog shown now, if any.
Gtk::Window* printDialog() {
  for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
    if (std::string(G_OBJECT_TYPE_NAME(window->gobj())) == "GtkPrintUnixDialog" && window->get_visible()) return window;
  }
  return nullptr;
}

// The engine's print dialog runs a main loop of its own until it ends, so what the user does in it
// is done from inside that loop: `act` runs once the dialog shows.
void whenDialogShows(std::function<void(Gtk::Window&)> act) {
  Glib::signal_timeout().connect(
      [act = std::move(act)] {
        Gtk::Window* dialog = printDialog();
        if (dialog == nullptr) return true;
        act(*dialog);
        return false;
      },
      20);
}

class PagePrintLoopTest : public WindowFixture {
 protected:
  void SetUp() override {
    WindowFixture::SetUp();
    server_.page("/printer", clickablePage("<div class=area></div><script>let n = 0;"
                                           "function again() { print(); document.title = String(++n);"
                                           " setTimeout(again, 20); } onload = again;</script>"));
    server_.page("/other", "<title>other</title>");
  }

  // How often the page has asked to print, as its title tells.
  int asked() {
    auto tab = window_->model().tab(printer_);
    if (!tab) return -1;
    try {
      return std::stoi(tab->page.peek().title.value_or("0"));
    } catch (const std::exception&) {
      return 0;
    }
  }

  void clickInPage() {
    Gtk::Widget* page = window_->browser().layers().shownPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(testsupport::focusWindow(window_->window()));
    testsupport::clickAt(*page, 100, 100);
  }

  // The window goes before the watch that cancels a dialog shown with no press, so a failing run ends.
  void TearDown() override {
    window_.reset();
    testsupport::spinFor(200ms);
    watch_.disconnect();
  }

  browser::TabId printer_ = 0;
  // Dialogs that showed with no press, each cancelled at once so that the test can end.
  int unasked_ = 0;
  sigc::connection watch_;
};

TEST_F(PagePrintLoopTest, APagePrintingInALoopGetsOneDialogPerPressAndItsTabStillCloses) {
  log::LogRecorder logs;
  window_ = BrowserWindowController::open(&chordedApplication(), services_,
                                          WindowOpening::addresses({urlOf(server_, "/printer")}));
  ASSERT_TRUE(testsupport::spinUntil([&] { return window_->model().activeTabID().has_value(); }));
  printer_ = *window_->model().activeTabID();
  window_->model().openTabs({urlOf(server_, "/other")}, browser::Activation::keepsActive);

  // Without a press the page asks again and again, and no dialog shows; the refusal is told once. (A
  // dialog that showed all the same is cancelled at once, so that the test goes on.)
  watch_ = Glib::signal_timeout().connect(
      [this] {
        if (Gtk::Window* dialog = printDialog()) {
          ++unasked_;
          gtk_dialog_response(GTK_DIALOG(dialog->gobj()), GTK_RESPONSE_CANCEL);
        }
        return true;
      },
      20);
  ASSERT_TRUE(testsupport::spinUntil([&] { return asked() >= 20; }, 20s)) << asked();
  ASSERT_EQ(unasked_, 0);
  watch_.disconnect();
  EXPECT_EQ(printDialog(), nullptr);
  const auto refusals = [&] {
    const auto lines = logs.messages("pages");
    return std::ranges::count_if(
        lines, [](const std::string& line) { return line.starts_with("Refused a page's print dialog"); });
  };
  EXPECT_EQ(refusals(), 1);

  // A click in the page gives it one dialog, which leaves the window free. Cancelled, it does not
  // come back while the page goes on asking.
  bool modal = true;
  bool cancelled = false;
  whenDialogShows([&](Gtk::Window& dialog) {
    modal = dialog.get_modal();
    // Its Cancel button.
    gtk_dialog_response(GTK_DIALOG(dialog.gobj()), GTK_RESPONSE_CANCEL);
    cancelled = true;
  });
  clickInPage();
  ASSERT_TRUE(testsupport::spinUntil([&] { return cancelled; }, 10s));
  EXPECT_FALSE(modal);
  ASSERT_TRUE(testsupport::spinUntil([&] { return printDialog() == nullptr; }, 5s));
  const int before = asked();
  ASSERT_TRUE(testsupport::spinUntil([&] { return asked() >= before + 20; }, 10s));
  EXPECT_EQ(printDialog(), nullptr);

  // The next click gives the next dialog; Ctrl+W typed in it closes the tab, and the dialog with it.
  bool typed = false;
  whenDialogShows([&](Gtk::Window& dialog) {
    EXPECT_TRUE(testsupport::focusWindow(dialog));
    testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_w});
    typed = true;
  });
  clickInPage();
  ASSERT_TRUE(testsupport::spinUntil([&] { return typed; }, 10s));
  EXPECT_TRUE(testsupport::spinUntil([&] { return window_->model().tab(printer_) == nullptr; }, 5s));
  EXPECT_TRUE(testsupport::spinUntil([&] { return printDialog() == nullptr; }, 5s));
  EXPECT_EQ(window_->model().tabs().size(), 1U);
}

}  // namespace
}  // namespace velmora::window::testing
