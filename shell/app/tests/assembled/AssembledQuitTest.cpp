#include <glibmm/main.h>

#include <algorithm>
#include <functional>
#include <string>

#include "shell/app/tests/assembled/AssembledAppFixture.hpp"
#include "tests/support/RealInput.hpp"

// The quit of the running program while a page holds it in a dialog of the engine's.
namespace velmora::app::testing {
namespace {

using namespace std::chrono_literals;

// The print dialog shown now, if any.
Gtk::Window* printDialog() {
  for (Gtk::Window* window : Gtk::Window::list_toplevels())
    if (std::string(G_OBJECT_TYPE_NAME(window->gobj())) == "GtkPrintUnixDialog" && window->get_visible()) return window;
  return nullptr;
}

bool loggedIn(const log::LogRecorder& log, const std::string& category, const std::string& part) {
  return std::ranges::any_of(log.messages(category), [&](const std::string& line) { return line.contains(part); });
}

// The engine runs a print dialog in a main loop of its own, so the quit asked for while it shows
// runs inside that loop: it ends the dialog, and writes and closes the store only once the program
// is back in its own loop, so no window goes on working over a closed store.
class AssembledQuitTest : public AssembledApp {
 protected:
  // Has `askToPrint` show a print dialog over the window's page, and quits once it shows.
  void quitWhilePrinting(const std::function<void(window::BrowserWindowController&)>& askToPrint) {
    server_.page("/printer",
                 "<title>Printer</title><style>body{margin:0;height:100vh}</style>"
                 "<script>onclick = () => print();</script>");
    window::BrowserWindowController& window = *front();
    load(window, server_.url("/printer"));

    bool quitAsked = false;
    bool dialogOverClosedStore = false;
    bool dialogOutlivedQuit = false;
    int turnsWithDialog = 0;
    // Runs in whichever loop runs: the program's, or the dialog's own while it shows.
    sigc::connection watch = Glib::signal_timeout().connect(
        [&] {
          Gtk::Window* dialog = printDialog();
          if (dialog == nullptr) return true;
          if (!run().storage->isOpen()) dialogOverClosedStore = true;
          if (!quitAsked) {
            quitAsked = true;
            // What Ctrl+Q and the menu's "Quit Velmora" run.
            application_->activate_action("quit");
          } else if (++turnsWithDialog == 250) {
            // Five seconds on, the quit has left the dialog up: cancelled here so that the test ends.
            dialogOutlivedQuit = true;
            gtk_dialog_response(GTK_DIALOG(dialog->gobj()), GTK_RESPONSE_CANCEL);
          }
          return true;
        },
        20);

    askToPrint(window);
    ASSERT_TRUE(testsupport::spinUntil([&] { return quitAsked; }, 20s)) << "no print dialog showed";
    EXPECT_TRUE(testsupport::spinUntil([&] { return loggedIn(log_, "app", "the store is closed"); }, 20s));
    watch.disconnect();

    EXPECT_FALSE(dialogOutlivedQuit) << "the quit left the print dialog up";
    EXPECT_FALSE(dialogOverClosedStore) << "the store closed while the dialog kept the program running";
    EXPECT_EQ(printDialog(), nullptr);
    EXPECT_TRUE(loggedIn(log_, "pages", "Print: cancelled"));
    EXPECT_TRUE(loggedIn(log_, "app", "quit: the session is written and the store is closed"));
    browser_.reset();
  }
};

// The page's own dialog, from the user's click in the page: the window stays free meanwhile.
TEST_F(AssembledQuitTest, QuittingWhileAPagesPrintDialogShowsEndsTheDialogBeforeTheStoreCloses) {
  quitWhilePrinting([](window::BrowserWindowController& window) {
    Gtk::Widget* page = window.browser().layers().shownPage();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(testsupport::focusWindow(window.window()));
    testsupport::clickAt(*page, 100, 100);
  });
}

// The window's "Print…", which holds the window: the quit comes from elsewhere (the desktop's menu,
// another start).
TEST_F(AssembledQuitTest, QuittingWhileTheWindowsPrintDialogShowsEndsTheDialogBeforeTheStoreCloses) {
  quitWhilePrinting([](window::BrowserWindowController& window) {
    // From the program's loop, as the menu's command comes.
    Glib::signal_idle().connect_once(
        [&window] { window.window().activate_action("win.print-page", Glib::VariantBase()); });
  });
}

// With nothing refused, the last window's close quits: the window hides at once, and the quit
// writes it as the session.
TEST_F(AssembledQuitTest, TheLastWindowsCloseHidesItAndTheQuitWritesItAsTheSession) {
  window::BrowserWindowController& window = *front();
  window.window().close();
  EXPECT_FALSE(window.window().get_visible());
  ASSERT_TRUE(testsupport::spinUntil([&] { return loggedIn(log_, "app", "the store is closed"); }, 20s));
  EXPECT_TRUE(loggedIn(log_, "app", "quit: the session is written and the store is closed"));
  EXPECT_TRUE(loggedIn(log_, "sessions", "wrote the session before quitting"));
  browser_.reset();
}

}  // namespace
}  // namespace velmora::app::testing
