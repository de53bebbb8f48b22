#include <gdk/gdkkeysyms.h>
#include <gtkmm/aboutdialog.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/popover.h>
#include <gtkmm/stack.h>

#include <functional>
#include <memory>
#include <string>
#include <tuple>

#include "shell/app/tests/assembled/AssembledAppFixture.hpp"
#include "shell/commandbar/views/WindowCommandBar.hpp"
#include "tests/support/RealInput.hpp"
#include "tests/support/WindowManager.hpp"

namespace velmora::app::testing {
namespace {

using namespace std::chrono_literals;

enum class Closing { escape, closeButton };

// The program under a real window manager, which decides where the keyboard goes when a window
// opens and closes, as on a user's desktop; the user reaches the program's small windows through
// the main menu, with the pointer.
class AssembledFocusTest : public AssembledApp {
 protected:
  static void SetUpTestSuite() {
    // Before GTK opens the display: GDK looks for the manager when it connects.
    manager_ = std::make_unique<testsupport::WindowManager>();
    AssembledApp::SetUpTestSuite();
  }
  static void TearDownTestSuite() { manager_.reset(); }

  // Opens the window's main menu and chooses the item from a submenu with two clicks.
  void chooseFromMainMenu(window::BrowserWindowController& window, const std::string& submenu,
                          const std::string& item) {
    auto* button = dynamic_cast<Gtk::MenuButton*>(findWidget(window.window(), [](Gtk::Widget& widget) {
      return dynamic_cast<Gtk::MenuButton*>(&widget) != nullptr && widget.get_mapped();
    }));
    ASSERT_NE(button, nullptr) << "no main menu button";
    // F10 opens it. (A click on its button works as well, but the window manager takes a press on
    // a window for its own focus handling first and, on a busy machine, now and then cancels the
    // press the program sees.)
    testsupport::typeKey(GDK_KEY_F10);
    Gtk::Popover* popover = button->get_popover();
    ASSERT_NE(popover, nullptr);
    ASSERT_TRUE(testsupport::spinUntil([&] { return popover->get_mapped(); })) << "the main menu did not open";
    Gtk::Widget* chosen = nullptr;
    for (const std::string& label : {submenu, item}) {
      Gtk::Widget* entry = nullptr;
      ASSERT_TRUE(testsupport::spinUntil([&] {
        entry = findWidget(*popover, [&](Gtk::Widget& widget) {
          auto* text = dynamic_cast<Gtk::Label*>(&widget);
          return text != nullptr && text->get_text().raw() == label && widget.get_mapped();
        });
        if (entry == nullptr || entry->get_width() == 0) return false;
        // A submenu slides in: a click lands on the item only once it has stopped, the page before
        // it gone and the item inside the menu.
        auto* pages = dynamic_cast<Gtk::Stack*>(entry->get_ancestor(Gtk::Stack::get_type()));
        if ((pages != nullptr && pages->get_transition_running()) || (chosen != nullptr && chosen->get_mapped()))
          return false;
        double x = 0, y = 0;
        return entry->translate_coordinates(*popover, entry->get_width() / 2.0, entry->get_height() / 2.0, x, y) &&
               x > 0 && y > 0 && x < popover->get_width() && y < popover->get_height();
      })) << "no menu item "
          << label;
      testsupport::clickAt(*entry, entry->get_width() / 2.0, entry->get_height() / 2.0);
      chosen = entry;
    }
  }

  static inline std::unique_ptr<testsupport::WindowManager> manager_;
};

// A small window of the main menu's Velmora submenu: its item, and the window while it shows.
struct SmallWindow {
  const char* item;
  std::function<Gtk::Window*()> shown;
};

Gtk::Window* shownAboutWindow() {
  for (Gtk::Window* window : Gtk::Window::list_toplevels())
    if (dynamic_cast<Gtk::AboutDialog*>(window) != nullptr && window->get_visible()) return window;
  return nullptr;
}

const SmallWindow smallWindows[] = {
    {"About Velmora", shownAboutWindow},
    {"Connections", [] { return shownWindowNamed("connections"); }},
    {"Settings…", [] { return shownWindowNamed("settings"); }},
};

class SmallWindowFocusTest : public AssembledFocusTest,
                             public ::testing::WithParamInterface<std::tuple<std::size_t, Closing>> {};

// A small window opened from the main menu and closed as the user closes it (Escape, or its close
// button): the browser window has the keyboard back where it was, and its shortcuts work at once.
TEST_P(SmallWindowFocusTest, TheBrowserWindowHasTheKeysBackWhereTheyWere) {
  const auto& [index, closing] = GetParam();
  const SmallWindow& small = smallWindows[index];
  window::BrowserWindowController& window = *front();
  auto* bar = run().windows.face<commandbar::WindowCommandBar>(window);
  ASSERT_NE(bar, nullptr);
  // The start page has loaded and has the keyboard, as the user finds it.
  ASSERT_TRUE(testsupport::spinUntil(
      [&] {
        const browser::TabRef tab = window.model().activeTab();
        if (!tab) return false;
        const auto page = tab->page.peek();
        return page.hasCommittedPage && !page.isLoading;
      },
      20s));
  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  Gtk::Widget* before = window.window().get_focus();
  ASSERT_NE(before, nullptr);

  chooseFromMainMenu(window, "Velmora", small.item);
  Gtk::Window* shown = nullptr;
  ASSERT_TRUE(testsupport::spinUntil([&] {
    shown = small.shown();
    return shown != nullptr && shown->is_active();
  })) << small.item
      << " did not take the keyboard";
  if (closing == Closing::escape)
    testsupport::typeKey(GDK_KEY_Escape);
  else
    ASSERT_TRUE(manager_->close(*shown));
  ASSERT_TRUE(testsupport::spinUntil([&] { return small.shown() == nullptr; })) << small.item << " did not close";

  ASSERT_TRUE(testsupport::spinUntil([&] { return window.window().is_active(); }))
      << "the browser window did not take the keyboard back";
  EXPECT_EQ(window.window().get_focus(), before) << "the keyboard is not where it was";
  testsupport::typeChord({GDK_KEY_Control_L, GDK_KEY_t});
  EXPECT_TRUE(testsupport::spinUntil([&] { return bar->isOpen(); })) << "Ctrl+T did nothing";
}

std::string caseName(const ::testing::TestParamInfo<std::tuple<std::size_t, Closing>>& info) {
  static const char* const names[] = {"About", "Connections", "Settings"};
  return std::string(names[std::get<0>(info.param)]) +
         (std::get<1>(info.param) == Closing::escape ? "ClosedWithEscape" : "ClosedWithItsCloseButton");
}

INSTANTIATE_TEST_SUITE_P(MainMenu, SmallWindowFocusTest,
                         ::testing::Combine(::testing::Range<std::size_t>(0, std::size(smallWindows)),
                                            ::testing::Values(Closing::escape, Closing::closeButton)),
                         caseName);

}  // namespace
}  // namespace velmora::app::testing
