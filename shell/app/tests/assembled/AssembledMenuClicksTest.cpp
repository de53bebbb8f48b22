#include <gdk/gdkkeysyms.h>
#include <gtkmm/eventcontrollerlegacy.h>
#include <gtkmm/menubutton.h>
#include <gtkmm/popover.h>
#include <gtkmm/stack.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/app/tests/assembled/AssembledAppFixture.hpp"
#include "shell/downloads/Downloads.hpp"
#include "shell/sidebar/SidebarViewController.hpp"
#include "shell/sidebar/TabListView.hpp"
#include "shell/sidebar/TabRowView.hpp"
#include "tests/support/RealInput.hpp"
#include "tests/support/WindowManager.hpp"

// Clicks on the sidebar's rows after the main menu was opened and closed, with a download running
// in the sidebar, on a desktop with a window manager and with the user's own pointer and keys.
namespace velmora::app::testing {
namespace {

using namespace std::chrono_literals;

class AssembledMenuClicksTest : public AssembledApp {
 protected:
  // The manager takes the screen before GTK opens the display.
  static void SetUpTestSuite() {
    manager_ = std::make_unique<testsupport::WindowManager>();
    AssembledApp::SetUpTestSuite();
  }
  static void TearDownTestSuite() { manager_.reset(); }

  static inline std::unique_ptr<testsupport::WindowManager> manager_;
};

// The menu item labelled `label` once it shows inside the menu, its submenu's slide over; none when
// it never does.
Gtk::Widget* shownItem(Gtk::Popover& menu, const std::string& label) {
  Gtk::Widget* entry = nullptr;
  const bool shows = testsupport::spinUntil([&] {
    entry = findWidget(menu, [&](Gtk::Widget& widget) {
      auto* text = dynamic_cast<Gtk::Label*>(&widget);
      return text != nullptr && text->get_text().raw() == label && widget.get_mapped();
    });
    if (entry == nullptr || entry->get_width() == 0) return false;
    auto* pages = dynamic_cast<Gtk::Stack*>(entry->get_ancestor(Gtk::Stack::get_type()));
    if (pages != nullptr && pages->get_transition_running()) return false;
    double x = 0, y = 0;
    return entry->translate_coordinates(menu, entry->get_width() / 2.0, entry->get_height() / 2.0, x, y) && x > 0 &&
           y > 0 && x < menu.get_width() && y < menu.get_height();
  });
  return shows ? entry : nullptr;
}

// The user presses on the other tab's row and, the button still down, opens the main menu with F10:
// the menu takes the pointer and the release with it. Then Main menu ▸ Tabs, Escape, Escape, with the
// pointer back on the row, while the download's row keeps changing. The motions the toolkit makes
// up as the window lays out reach the row again, and every click on a row shows its tab, the first
// one without a move in between.
TEST_F(AssembledMenuClicksTest, ClicksOnTabRowsLandAfterAMenuTookARelease) {
  server_.page("/one", "<title>One</title><p>one");
  server_.page("/two", "<title>Two</title><p>two");
  // Runs for two minutes, longer than the test, at a known size: the sidebar's downloads row shows
  // its percentage, which changes every second or so.
  server_.stream("/long.bin", std::vector<std::string>(1200, std::string(64, 'x')), 100ms,
                 {.contentType = "application/octet-stream",
                  .headers = {{"Content-Disposition", "attachment; filename=\"long.bin\""},
                              {"Content-Length", std::to_string(1200 * 64)}}});
  window::BrowserWindowController& window = *front();
  load(window, server_.url("/one"));
  browser_->course().openIncoming({server_.url("/two")});
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.model().shownTabIDs().size() == 2; }));
  browser_->course().openIncoming({server_.url("/long.bin")});
  ASSERT_TRUE(testsupport::spinUntil([&] { return run().downloads->runningCount() == 1; }));
  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  auto* button = dynamic_cast<Gtk::MenuButton*>(findWidget(window.window(), [](Gtk::Widget& widget) {
    return dynamic_cast<Gtk::MenuButton*>(&widget) != nullptr && widget.get_mapped();
  }));
  ASSERT_NE(button, nullptr) << "no main menu button";
  Gtk::Popover* menu = button->get_popover();
  ASSERT_NE(menu, nullptr);
  sidebar::TabListView& list = window.browser().sidebar().tabList();
  const auto otherTab = [&] {
    const auto shown = window.model().shownTabIDs();
    return shown[0] == *window.model().activeTabID() ? shown[1] : shown[0];
  };
  const browser::TabId first = otherTab();
  sidebar::TabRowView* row = list.tabRow(first);
  ASSERT_NE(row, nullptr);

  testsupport::moveTo(*row, 60, row->get_height() / 2.0);
  testsupport::pressButton(1);
  testsupport::typeKey(GDK_KEY_F10);
  ASSERT_TRUE(testsupport::spinUntil([&] { return menu->get_mapped(); })) << "the main menu did not open";
  testsupport::releaseButton(1);
  Gtk::Widget* tabs = shownItem(*menu, "Tabs");
  ASSERT_NE(tabs, nullptr) << "no item Tabs";
  testsupport::clickAt(*tabs, tabs->get_width() / 2.0, tabs->get_height() / 2.0);
  ASSERT_NE(shownItem(*menu, "Next tab"), nullptr) << "the Tabs submenu did not open";
  testsupport::moveTo(*row, 60, row->get_height() / 2.0);

  // The motions made up from here on, as the row hears them. The count outlives the test's frame.
  const auto madeUp = std::make_shared<int>(0);
  auto heard = Gtk::EventControllerLegacy::create();
  heard->signal_event().connect(
      [madeUp](const Glib::RefPtr<const Gdk::Event>& event) {
        if (event->get_event_type() == Gdk::Event::Type::MOTION_NOTIFY && event->get_time() == GDK_CURRENT_TIME)
          ++*madeUp;
        return false;
      },
      false);
  row->add_controller(heard);
  testsupport::typeKey(GDK_KEY_Escape);
  testsupport::typeKey(GDK_KEY_Escape);
  ASSERT_TRUE(testsupport::spinUntil([&] { return !menu->get_visible(); })) << "the main menu stayed open";
  EXPECT_TRUE(testsupport::spinUntil([&] { return *madeUp > 0; }, 5s))
      << "the row under the pointer never heard where the pointer is";

  testsupport::clickButton(1, 60ms);
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.model().activeTabID() == first; }, 5s))
      << "the click on the tab's row showed nothing";
  for (int round = 0; round < 3; ++round) {
    const browser::TabId other = otherTab();
    sidebar::TabRowView* next = list.tabRow(other);
    ASSERT_NE(next, nullptr);
    testsupport::clickAt(*next, 60, next->get_height() / 2.0);
    EXPECT_TRUE(testsupport::spinUntil([&] { return window.model().activeTabID() == other; }, 5s))
        << "click " << round + 2 << " on a tab's row showed nothing";
  }
  row->remove_controller(heard);
  // The quit asks nothing about a running download.
  run().downloads->stopAllRunning();
}

}  // namespace
}  // namespace velmora::app::testing
