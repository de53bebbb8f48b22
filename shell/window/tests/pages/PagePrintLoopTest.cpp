#include <gdk/gdkkeysyms.h>
#include <glibmm/main.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/base/LogRecorder.hpp"
#include "shell/pages/PageFocus.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"
#include "tests/support/FatalWarnings.hpp"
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

  // Counts the dialogs that show with no press and cancels each at once, so that the test goes on.
  void watchForUnaskedDialogs() {
    watch_ = Glib::signal_timeout().connect(
        [this] {
          if (Gtk::Window* dialog = printDialog()) {
            ++unasked_;
            gtk_dialog_response(GTK_DIALOG(dialog->gobj()), GTK_RESPONSE_CANCEL);
          }
          return true;
        },
        20);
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

  // Without a press the page asks again and again, and no dialog shows; the refusal is told once.
  watchForUnaskedDialogs();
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
  ASSERT_TRUE(testsupport::spinUntil([&] { return cancelled; }));
  EXPECT_FALSE(modal);
  ASSERT_TRUE(testsupport::spinUntil([&] { return printDialog() == nullptr; }));
  const int before = asked();
  ASSERT_TRUE(testsupport::spinUntil([&] { return asked() >= before + 20; }));
  EXPECT_EQ(printDialog(), nullptr);

  // The next click gives the next dialog; Ctrl+W typed in it closes the tab, and the dialog with it.
  bool typed = false;
  whenDialogShows([&](Gtk::Window& dialog) {
    EXPECT_TRUE(testsupport::focusWindow(dialog));
    testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_w});
    typed = true;
  });
  clickInPage();
  ASSERT_TRUE(testsupport::spinUntil([&] { return typed; }));
  EXPECT_TRUE(testsupport::spinUntil([&] { return window_->model().tab(printer_) == nullptr; }));
  EXPECT_TRUE(testsupport::spinUntil([&] { return printDialog() == nullptr; }));
  EXPECT_EQ(window_->model().tabs().size(), 1U);
}

// Only a press that counts as the user's activation of the page arms its print(): Escape, a window
// shortcut (also one whose command is off now, which the window passes on to the page) and its
// modifier key alone do not; a plain key does, as a pointer press does.
TEST_F(PagePrintLoopTest, EscapeAndTheWindowsShortcutsDoNotLetAPagePrint) {
  window_ = BrowserWindowController::open(&chordedApplication(), services_,
                                          WindowOpening::addresses({urlOf(server_, "/printer")}));
  ASSERT_TRUE(testsupport::spinUntil([&] { return window_->model().activeTabID().has_value(); }));
  printer_ = *window_->model().activeTabID();
  ASSERT_TRUE(testsupport::spinUntil([&] { return asked() >= 5; }, 20s)) << asked();

  // The click that puts the keyboard in the page gives its one dialog, cancelled here.
  bool cancelled = false;
  whenDialogShows([&](Gtk::Window& dialog) {
    gtk_dialog_response(GTK_DIALOG(dialog.gobj()), GTK_RESPONSE_CANCEL);
    cancelled = true;
  });
  clickInPage();
  ASSERT_TRUE(testsupport::spinUntil([&] { return cancelled; }));
  ASSERT_TRUE(testsupport::spinUntil([&] { return printDialog() == nullptr; }));
  ASSERT_TRUE(testsupport::focusWindow(window_->window()));
  ASSERT_TRUE(testsupport::spinUntil([&] {
    Gtk::Widget* focus = window_->window().get_focus();
    return focus != nullptr && pages::pageHolding(focus->gobj()) != nullptr;
  }));

  watchForUnaskedDialogs();
  const struct {
    const char* name;
    std::vector<unsigned> keys;
  } presses[] = {
      {"Escape", {GDK_KEY_Escape}},
      // Back, with no page to go back to.
      {"Ctrl+[", {GDK_KEY_Control_L, GDK_KEY_bracketleft}},
      // A Nest the window does not have.
      {"Alt+9", {GDK_KEY_Alt_L, GDK_KEY_9}},
      {"Shift", {GDK_KEY_Shift_L}},
  };
  for (const auto& press : presses) {
    testsupport::typeChord(press.keys);
    const int before = asked();
    ASSERT_TRUE(testsupport::spinUntil([&] { return asked() >= before + 20; })) << press.name;
    EXPECT_EQ(unasked_, 0) << press.name << " let the page print";
    unasked_ = 0;
  }
  watch_.disconnect();

  // A plain key is the user's own press in the page: it gives one dialog.
  bool shown = false;
  whenDialogShows([&](Gtk::Window& dialog) {
    gtk_dialog_response(GTK_DIALOG(dialog.gobj()), GTK_RESPONSE_CANCEL);
    shown = true;
  });
  testsupport::typeKey(GDK_KEY_a);
  EXPECT_TRUE(testsupport::spinUntil([&] { return shown; })) << "a plain key did not let the page print";
  ASSERT_TRUE(testsupport::spinUntil([&] { return printDialog() == nullptr; }));
}

// Escape in a print dialog ends it as its Cancel button does, cleanly: in the page's own dialog and
// in the window's (Print…, Ctrl+P). The toolkit's closing of the dialog and the engine's answer to
// it must not both destroy it; any warning or CRITICAL ends the test.
TEST_F(PagePrintLoopTest, EscapeInEitherPrintDialogEndsItCleanly) {
  const testsupport::FatalWarnings fatal;
  window_ = BrowserWindowController::open(&chordedApplication(), services_,
                                          WindowOpening::addresses({urlOf(server_, "/printer")}));
  ASSERT_TRUE(testsupport::spinUntil([&] { return window_->model().activeTabID().has_value(); }));
  printer_ = *window_->model().activeTabID();
  ASSERT_TRUE(testsupport::spinUntil([&] { return asked() >= 5; }, 20s)) << asked();
  for (const char* opener : {"the page's print()", "the window's Print…"}) {
    SCOPED_TRACE(opener);
    log::LogRecorder logs;
    bool escaped = false;
    whenDialogShows([&](Gtk::Window& dialog) {
      EXPECT_TRUE(testsupport::focusWindow(dialog));
      testsupport::typeKey(GDK_KEY_Escape);
      escaped = true;
    });
    if (std::string_view(opener) == "the page's print()") {
      clickInPage();
    } else {
      ASSERT_TRUE(testsupport::focusWindow(window_->window()));
      testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_p});
    }
    ASSERT_TRUE(testsupport::spinUntil([&] { return escaped; })) << "no print dialog";
    EXPECT_TRUE(testsupport::spinUntil([&] { return printDialog() == nullptr; }));
    EXPECT_TRUE(testsupport::spinUntil([&] {
      const auto lines = logs.messages("pages");
      return std::ranges::find(lines, "Print: cancelled") != lines.end();
    })) << "the dialog did not end as cancelled";
  }
}

}  // namespace
}  // namespace velmora::window::testing
