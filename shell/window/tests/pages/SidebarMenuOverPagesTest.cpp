#include <gtkmm/label.h>
#include <gtkmm/popovermenu.h>

#include <string>

#include "shell/window/tests/pages/FindWithin.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"
#include "tests/support/RealInput.hpp"

// A sidebar row's menu in a window whose page was just clicked, as a user browses: the menu opens
// over the page's window and its items act when chosen with the pointer.
namespace velmora::window::testing {
namespace {

using namespace std::chrono_literals;

class SidebarMenuOverPagesTest : public WindowFixture {};

TEST_F(SidebarMenuOverPagesTest, ARowsMenuChosenAfterAClickInThePageActsOnItsTab) {
  server_.page("/", "<title>One</title><p>one");
  server_.page("/two", "<title>Two</title><p>two");
  auto& window = open(
      WindowOpening::addresses({*browser::Url::parse(server_.url("/two")), *browser::Url::parse(server_.url("/"))}));
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.model().shownTabIDs().size() == 2; }));
  ASSERT_TRUE(waitForLoad("/two") || waitForLoad("/"));
  ASSERT_TRUE(testsupport::focusWindow(window.window()));
  const auto tabs = window.model().shownTabIDs();
  ASSERT_EQ(tabs.size(), 2U);
  const browser::TabId behind = tabs[0] == *window.model().activeTabID() ? tabs[1] : tabs[0];

  // The user clicks in the page, then right-clicks the other tab's row and chooses "Duplicate tab".
  testsupport::clickAt(*window.browser().shownPage(), 200, 200);
  testsupport::spinFor(300ms);
  sidebar::TabRowView& row = *window.browser().sidebar().tabList().tabRow(behind);
  testsupport::moveTo(row, 60, 15);
  testsupport::clickButton(3, 30ms);
  ASSERT_TRUE(testsupport::spinUntil([&] { return row.openMenu() != nullptr; }, 2s));
  testsupport::spinFor(150ms);
  Gtk::Label* item = labelWithin(const_cast<Gtk::PopoverMenu&>(*row.openMenu()), "Duplicate tab");
  ASSERT_NE(item, nullptr);
  testsupport::clickAt(*item, item->get_width() / 2.0, item->get_height() / 2.0);
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.model().shownTabIDs().size() == 3; }, 3s));
  EXPECT_EQ(row.openMenu(), nullptr);
}

}  // namespace
}  // namespace velmora::window::testing
