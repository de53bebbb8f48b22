#include <gdk/gdkkeysyms.h>
#include <giomm/menu.h>
#include <gmock/gmock.h>
#include <gtkmm/eventcontrollerlegacy.h>
#include <gtkmm/label.h>
#include <gtkmm/popovermenu.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/sidebar/PinnedTabs.hpp"
#include "shell/storage/tests/ToldFailures.hpp"
#include "shell/window/tests/pages/FindWithin.hpp"
#include "shell/window/tests/pages/WindowFixture.hpp"
#include "tests/support/RealInput.hpp"

// A sidebar row's menu in a window whose page was just clicked, as a user browses: the menu opens
// over the page's window and its items act when chosen with the pointer.
namespace velmora::window::testing {
namespace {

using namespace std::chrono_literals;

class SidebarMenuOverPagesTest : public WindowFixture {
 protected:
  // A focused window with two loaded tabs; answers the one behind the active tab.
  std::optional<browser::TabId> openTwoTabs() {
    server_.page("/", "<title>One</title><p>one");
    server_.page("/two", "<title>Two</title><p>two");
    auto& window = open(
        WindowOpening::addresses({*browser::Url::parse(server_.url("/two")), *browser::Url::parse(server_.url("/"))}));
    if (!testsupport::spinUntil([&] { return window.model().shownTabIDs().size() == 2; })) return std::nullopt;
    // Whichever tab is active: every address ends with the empty path.
    if (!waitForLoad("") || !testsupport::focusWindow(window.window())) return std::nullopt;
    const auto tabs = window.model().shownTabIDs();
    return tabs[0] == *window.model().activeTabID() ? tabs[1] : tabs[0];
  }

  // Right-clicks the row as a user does, once it shows at its place in the window, and answers its
  // menu once that has opened; nullptr (with what the pointer was over) when it never opens.
  Gtk::PopoverMenu* openRowMenu(sidebar::TabRowView& row) {
    const bool shows = testsupport::spinUntil([&] { return row.is_drawable() && row.get_height() > 0; });
    EXPECT_TRUE(shows) << "the row never showed";
    if (!shows) return nullptr;
    testsupport::moveTo(row, 60, 15);
    testsupport::clickButton(3, 30ms);
    const bool opened = testsupport::spinUntil([&] { return row.openMenu() != nullptr; });
    if (!opened) {
      Gtk::Widget& top = window_->window();
      Gtk::Widget* under = nullptr;
      double x = 0, y = 0;
      if (row.translate_coordinates(top, 60, 15, x, y)) under = top.pick(x, y);
      ADD_FAILURE() << "no menu; at the row's point the window has "
                    << (under != nullptr ? G_OBJECT_TYPE_NAME(under->gobj()) : "nothing")
                    << (under != nullptr && (under == &row || under->is_ancestor(row)) ? ", inside the row" : "")
                    << "; the window is " << (window_->window().is_active() ? "active" : "not active");
      return nullptr;
    }
    testsupport::spinFor(150ms);
    return const_cast<Gtk::PopoverMenu*>(row.openMenu());
  }

  // Opens the tab's row menu with a right-click and chooses the item titled `title`; false when the
  // menu has no such item.
  [[nodiscard]] bool chooseFromRowMenu(browser::TabId tab, const std::string& title) {
    sidebar::TabRowView* row = window_->browser().sidebar().tabList().tabRow(tab);
    if (row == nullptr) return false;
    Gtk::PopoverMenu* menu = openRowMenu(*row);
    if (menu == nullptr) return false;
    Gtk::Label* item = labelWithin(*menu, title);
    if (item == nullptr) return false;
    testsupport::clickAt(*item, item->get_width() / 2.0, item->get_height() / 2.0);
    return true;
  }
};

TEST_F(SidebarMenuOverPagesTest, ARowsMenuChosenAfterAClickInThePageActsOnItsTab) {
  const auto other = openTwoTabs();
  ASSERT_TRUE(other.has_value());
  const browser::TabId behind = *other;
  auto& window = *window_;

  // The user clicks in the page, then right-clicks the other tab's row and chooses "Duplicate tab".
  testsupport::clickAt(*window.browser().shownPage(), 200, 200);
  testsupport::spinFor(300ms);
  sidebar::TabRowView& row = *window.browser().sidebar().tabList().tabRow(behind);
  Gtk::PopoverMenu* menu = openRowMenu(row);
  ASSERT_NE(menu, nullptr);
  Gtk::Label* item = labelWithin(*menu, "Duplicate tab");
  ASSERT_NE(item, nullptr);
  testsupport::clickAt(*item, item->get_width() / 2.0, item->get_height() / 2.0);
  EXPECT_TRUE(testsupport::spinUntil([&] { return window.model().shownTabIDs().size() == 3; }));
  EXPECT_EQ(row.openMenu(), nullptr);
}

// A right-click let go of while the window is still catching up with its press, on a busy machine:
// the window lays out anew (a tab's title came) and the toolkit makes up a motion from the
// display, where the button is already up, before the window has read the release. The menu opens
// all the same when the release arrives.
TEST_F(SidebarMenuOverPagesTest, ARightClickLetGoOfBeforeTheWindowCaughtUpOpensTheRowsMenu) {
  const auto other = openTwoTabs();
  ASSERT_TRUE(other.has_value());
  auto& window = *window_;
  sidebar::TabRowView& row = *window.browser().sidebar().tabList().tabRow(*other);
  ASSERT_TRUE(testsupport::spinUntil([&] { return row.is_drawable() && row.get_height() > 0; }));
  testsupport::moveTo(row, 60, 15);

  // The flags outlive the test's frame: the window may still call the handlers while it closes.
  const auto pressArrived = std::make_shared<bool>(false);
  auto arrivals = Gtk::EventControllerLegacy::create();
  arrivals->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  arrivals->signal_event().connect(
      [pressArrived](const Glib::RefPtr<const Gdk::Event>& event) {
        if (event->get_event_type() == Gdk::Event::Type::BUTTON_PRESS && event->get_button() == 3) *pressArrived = true;
        return false;
      },
      false);
  window.window().add_controller(arrivals);
  testsupport::pressButton(3);
  ASSERT_TRUE(testsupport::spinUntil([&] { return *pressArrived; }));

  // The layout after the press is the one that has the toolkit make up a motion in the next frame.
  const auto laidOut = std::make_shared<bool>(false);
  window.window().get_surface()->signal_layout().connect([laidOut](int, int) { *laidOut = true; });
  row.queue_resize();
  ASSERT_TRUE(testsupport::releaseButtonAtFrameStart(row, 3, [laidOut] { return *laidOut; }));
  EXPECT_TRUE(testsupport::spinUntil([&] { return row.openMenu() != nullptr; })) << "the right-click opened no menu";
}

// With no folder yet, a row's "Move to folder" offers "New folder", as the main menu's does: the
// folder is made with the row's tab inside.
TEST_F(SidebarMenuOverPagesTest, MoveToFolderWithoutFoldersOffersNewFolderForTheRowsTab) {
  const auto other = openTwoTabs();
  ASSERT_TRUE(other.has_value());
  const browser::TabId behind = *other;
  auto& window = *window_;
  ASSERT_TRUE(window.model().folders().empty());

  sidebar::TabRowView& row = *window.browser().sidebar().tabList().tabRow(behind);
  Gtk::PopoverMenu* opened = openRowMenu(row);
  ASSERT_NE(opened, nullptr);
  Gtk::PopoverMenu& menu = *opened;
  Gtk::Label* submenu = labelWithin(menu, "Move to folder");
  ASSERT_NE(submenu, nullptr);
  testsupport::clickAt(*submenu, submenu->get_width() / 2.0, submenu->get_height() / 2.0);
  Gtk::Label* newFolder = nullptr;
  ASSERT_TRUE(testsupport::spinUntil([&] {
    newFolder = labelWithin(menu, "New folder");
    return newFolder != nullptr && newFolder->is_drawable() && newFolder->get_width() > 0;
  }));
  testsupport::spinFor(300ms);
  testsupport::clickAt(*newFolder, newFolder->get_width() / 2.0, newFolder->get_height() / 2.0);
  ASSERT_TRUE(testsupport::spinUntil([&] { return window.model().folders().size() == 1; }));
  const browser::Folder made = window.model().folders().front();
  EXPECT_EQ(made.name, "New folder");
  EXPECT_EQ(window.model().folderOfTab(behind), made.id);
}

// A pinned tab's row menu reads "Unpin tab", as the main menu does for it, and the item unpins it.
TEST_F(SidebarMenuOverPagesTest, APinnedTabsRowMenuUnpinsIt) {
  velmora::testing::ToldFailures told;
  sidebar::PinnedTabs pinned(nullptr, told.trouble);
  services_.pinnedTabs = &pinned;
  const auto other = openTwoTabs();
  ASSERT_TRUE(other.has_value());
  auto& window = *window_;
  pinned.windows = [&window] { return std::vector<sidebar::PinnedWindow*>{&window.browser().pinnedWindow()}; };

  ASSERT_TRUE(chooseFromRowMenu(*other, "Pin tab"));
  ASSERT_TRUE(testsupport::spinUntil([&] { return pinned.list().size() == 1; }));
  std::optional<browser::TabId> copy;
  for (const browser::TabId id : window.model().shownTabIDs())
    if (window.model().isPinnedCopy(id)) copy = id;
  ASSERT_TRUE(copy.has_value());
  testsupport::spinFor(300ms);

  // The copy's row menu as the sidebar builds it, then its pin item as the menu acts on it.
  std::vector<std::string> titles;
  const std::function<void(const Glib::RefPtr<Gio::MenuModel>&)> collect =
      [&](const Glib::RefPtr<Gio::MenuModel>& menu) {
        for (int i = 0; i < menu->get_n_items(); ++i) {
          const Glib::VariantBase label =
              menu->get_item_attribute(i, Gio::MenuModel::Attribute::LABEL, Glib::VariantType("s"));
          if (label) titles.push_back(Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(label).get());
          if (auto section = menu->get_item_link(i, Gio::MenuModel::Link::SECTION)) collect(section);
        }
      };
  collect(window.browser().sidebar().makeTabMenu(*copy));
  EXPECT_THAT(titles, ::testing::Contains(std::string("Unpin tab")));
  EXPECT_THAT(titles, ::testing::Not(::testing::Contains(std::string("Pin tab"))));
  window.browser().sidebar().menuHandlers().pinTab(*copy);
  EXPECT_TRUE(testsupport::spinUntil([&] { return pinned.list().empty(); }));
  for (const browser::TabId id : window.model().shownTabIDs()) EXPECT_FALSE(window.model().isPinnedCopy(id));
  EXPECT_EQ(window.model().shownTabIDs().size(), 2U);
}

// The row's submenu and the main menu's are filled alike: the tab's own folder shows, marked.
TEST_F(SidebarMenuOverPagesTest, ARowsMoveToFolderIsTheMainMenusForThatTab) {
  auto& window = open(WindowOpening::startPage());
  auto& model = window.model();
  const browser::TabId tab = *model.activeTabID();
  const browser::FolderId trips = model.newFolder(tab);
  auto rowMenu = window.browser().moves().folderSubmenu(tab);
  auto mainMenu = Gio::Menu::create();
  auto nests = Gio::Menu::create();
  window.fillMoveMenus(*mainMenu, *nests);
  ASSERT_EQ(rowMenu->get_n_items(), mainMenu->get_n_items());
  for (int section = 0; section < rowMenu->get_n_items(); ++section) {
    const auto mine = rowMenu->get_item_link(section, Gio::MenuModel::Link::SECTION);
    const auto theirs = mainMenu->get_item_link(section, Gio::MenuModel::Link::SECTION);
    ASSERT_EQ(mine->get_n_items(), theirs->get_n_items());
    for (int i = 0; i < mine->get_n_items(); ++i) {
      EXPECT_TRUE(
          mine->get_item_attribute(i, Gio::MenuModel::Attribute::LABEL, Glib::VARIANT_TYPE_STRING)
              .equal(theirs->get_item_attribute(i, Gio::MenuModel::Attribute::LABEL, Glib::VARIANT_TYPE_STRING)));
    }
  }
  // The folder, then New folder and Remove from folder.
  EXPECT_EQ(rowMenu->get_item_link(0, Gio::MenuModel::Link::SECTION)->get_n_items(), 1);
  EXPECT_EQ(rowMenu->get_item_link(1, Gio::MenuModel::Link::SECTION)->get_n_items(), 2);
  EXPECT_EQ(model.folderOfTab(tab), trips);
}

}  // namespace
}  // namespace velmora::window::testing
