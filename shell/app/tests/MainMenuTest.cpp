/*
 * Reads the application menu back through Gio's menu model, the way a toolkit would, and compares
 * labels, targets and links by position. Tests build a MainMenu, change it with fillNests,
 * showMemory or retitle, and look at the same model again, so they cover updates in place as well
 * as the first layout. Positions count from zero and follow the order of the top-level titles. The
 * last test walks the entire tree and matches its window actions against the window command table.
 */
#include <giomm/init.h>
#include <gtest/gtest.h>

#include "shell/app/MainMenu.hpp"
#include "shell/window/WindowCommandTable.hpp"

namespace velmora::app {
namespace {

// Gives an empty string when the item has no label of string type, so a missing label fails a
// comparison instead of crashing the cast.
std::string label(const Glib::RefPtr<Gio::MenuModel>& menu, int index) {
  Glib::VariantBase value =
      menu->get_item_attribute(index, Gio::MenuModel::Attribute::LABEL, Glib::VARIANT_TYPE_STRING);
  if (!value) return {};
  return Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(value).get();
}

// A section is itself an item of its parent that links to a nested model, so items inside it are
// counted from zero again.
Glib::RefPtr<Gio::MenuModel> sectionOf(const Glib::RefPtr<Gio::MenuModel>& menu, int index) {
  return menu->get_item_link(index, Gio::MenuModel::Link::SECTION);
}

class MainMenuTest : public ::testing::Test {
 protected:
  // Gio's C++ wrappers must be initialised before a test body builds its first menu.
  MainMenuTest() { Gio::init(); }
};

// Ids count from 0 and titles from 1: nests(10) ends with "id9", titled "Nest 10".
std::vector<Nest> nests(int count) {
  std::vector<Nest> made;
  for (int i = 0; i < count; ++i) made.push_back(Nest{"id" + std::to_string(i), "Nest " + std::to_string(i + 1)});
  return made;
}

TEST_F(MainMenuTest, TopLevelMenusInOrder) {
  MainMenu menu;
  const std::vector<std::string> titles{"Velmora", "File",   "Edit",    "View",   "Tabs",
                                        "Nests",   "Memory", "History", "Window", "Help"};
  // Stops the test on a wrong count, so the loop below never asks for an item past the end.
  ASSERT_EQ(menu.model()->get_n_items(), static_cast<int>(titles.size()));
  for (std::size_t i = 0; i < titles.size(); ++i) EXPECT_EQ(label(menu.model(), static_cast<int>(i)), titles[i]);
}

TEST_F(MainMenuTest, NestItemsCarryTheirNumberAndTheCommandsFollow) {
  MainMenu menu;
  EXPECT_EQ(menu.nestsMenu()->get_n_items(), 2) << "without Nests the menu starts with Next Nest";
  EXPECT_EQ(label(sectionOf(menu.nestsMenu(), 0), 0), "Next Nest");

  menu.fillNests(nests(10));
  // The list arrives as a new first section, which moves the two command sections from 0 and 1 to
  // 1 and 2.
  ASSERT_EQ(menu.nestsMenu()->get_n_items(), 3);
  const auto list = sectionOf(menu.nestsMenu(), 0);
  ASSERT_EQ(list->get_n_items(), 10);
  EXPECT_EQ(label(list, 9), "Nest 10");
  // The target counts from one: the item at index 2 carries 3.
  const auto target = list->get_item_attribute(2, Gio::MenuModel::Attribute::TARGET, Glib::VARIANT_TYPE_INT32);
  EXPECT_EQ(Glib::VariantBase::cast_dynamic<Glib::Variant<int>>(target).get(), 3);
  EXPECT_EQ(label(sectionOf(menu.nestsMenu(), 2), 1), "Edit Nests…");
}

TEST_F(MainMenuTest, TheMemoryMenuShowsTheFigureAtItsTopAndTheOfferAfterRestTab) {
  MainMenu menu;
  const auto memory = menu.model()->get_item_link(6, Gio::MenuModel::Link::SUBMENU);
  ASSERT_EQ(memory->get_n_items(), 3);
  // The figure becomes a section of its own at the top, so three sections turn into four and "Show
  // memory" moves from section 0 to 1. The offer goes into an existing section instead.
  menu.showMemory("900 MB / 1 GB", "Rest 2 tabs (frees ≈ 300 MB)");
  ASSERT_EQ(memory->get_n_items(), 4);
  EXPECT_EQ(label(sectionOf(memory, 0), 0), "900 MB / 1 GB");
  EXPECT_EQ(label(sectionOf(memory, 1), 0), "Show memory");
  // This reference is kept across the later calls, so the checks below also prove that the section
  // is updated in place rather than replaced.
  const auto rests = sectionOf(memory, 2);
  ASSERT_EQ(rests->get_n_items(), 3);
  EXPECT_EQ(label(rests, 0), "Rest tab");
  EXPECT_EQ(label(rests, 1), "Rest 2 tabs (frees ≈ 300 MB)");
  const auto action = rests->get_item_attribute(1, Gio::MenuModel::Attribute::ACTION, Glib::VARIANT_TYPE_STRING);
  EXPECT_EQ(Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(action).get(), "app.rest-offered");
  // New words replace the old items; none removes them.
  menu.showMemory("≈ 1.1 GB / 1 GB", "Rest 1 tab (frees ≈ 90 MB)");
  EXPECT_EQ(label(sectionOf(memory, 0), 0), "≈ 1.1 GB / 1 GB");
  EXPECT_EQ(label(rests, 1), "Rest 1 tab (frees ≈ 90 MB)");
  EXPECT_EQ(rests->get_n_items(), 3);
  // Without a figure and an offer both items go away again: four sections return to three, and
  // "Wake all tabs" moves back from index 2 to 1.
  menu.showMemory(std::nullopt, std::nullopt);
  EXPECT_EQ(memory->get_n_items(), 3);
  EXPECT_EQ(rests->get_n_items(), 2);
  EXPECT_EQ(label(rests, 1), "Wake all tabs");
}

TEST_F(MainMenuTest, ItemsAreRetitledInPlace) {
  MainMenu menu;
  const auto history = menu.model()->get_item_link(7, Gio::MenuModel::Link::SUBMENU);
  const auto reopen = sectionOf(history, 1);
  EXPECT_EQ(label(reopen, 1), "Reopen closed tab");
  // The item is found by its action, not by its old label. The count checked below shows that no
  // second item was added.
  menu.retitle("app.reopen-closed-tab", "Reopen closed window");
  EXPECT_EQ(label(reopen, 1), "Reopen closed window");
  EXPECT_EQ(reopen->get_n_items(), 2);

  const auto view = menu.model()->get_item_link(3, Gio::MenuModel::Link::SUBMENU);
  menu.retitle("win.toggle-sidebar", "Show sidebar");
  EXPECT_EQ(label(sectionOf(view, 0), 0), "Show sidebar");
  // The neighbour in the same section keeps its label.
  EXPECT_EQ(label(sectionOf(view, 0), 1), "Downloads");
}

TEST_F(MainMenuTest, TheTabsMenuHoldsTheMoveSubmenusAfterDuplicateTab) {
  MainMenu menu;
  const auto tabs = menu.model()->get_item_link(4, Gio::MenuModel::Link::SUBMENU);
  ASSERT_TRUE(tabs);
  const auto section = tabs->get_item_link(2, Gio::MenuModel::Link::SECTION);
  ASSERT_TRUE(section);
  ASSERT_EQ(section->get_n_items(), 4);
  EXPECT_EQ(label(section, 2), "Move to folder");
  // This compares the objects, not their contents: the submenu must be the very model that
  // moveToFolderMenu returns, so that items put there appear in the menu.
  EXPECT_EQ(section->get_item_link(2, Gio::MenuModel::Link::SUBMENU), menu.moveToFolderMenu());
  EXPECT_EQ(label(section, 3), "Move to Nest");
  EXPECT_EQ(section->get_item_link(3, Gio::MenuModel::Link::SUBMENU), menu.moveToNestMenu());
}

// Every window item of the menu names a command of the window command table, which the windows'
// features register their handlers under.
void collectWindowActions(const Glib::RefPtr<Gio::MenuModel>& menu, std::vector<std::string>& found) {
  for (int i = 0; i < menu->get_n_items(); ++i) {
    // Both kinds of link are followed, since window items sit in sections inside submenus.
    for (const auto link : {Gio::MenuModel::Link::SECTION, Gio::MenuModel::Link::SUBMENU})
      if (auto inner = menu->get_item_link(i, link)) collectWindowActions(inner, found);
    const Glib::VariantBase action =
        menu->get_item_attribute(i, Gio::MenuModel::Attribute::ACTION, Glib::VARIANT_TYPE_STRING);
    // Items that only open a submenu or hold a section have no action to collect.
    if (!action) continue;
    const std::string name = Glib::VariantBase::cast_dynamic<Glib::Variant<Glib::ustring>>(action).get();
    // Drops the four characters of "win.", as the table is looked up by bare name:
    // "win.toggle-sidebar" becomes "toggle-sidebar".
    if (name.starts_with("win.")) found.push_back(name.substr(4));
  }
}

TEST_F(MainMenuTest, EveryWindowItemNamesACommandOfTheWindowTable) {
  MainMenu menu;
  // Fills the list so that the Nest items are walked too.
  menu.fillNests(nests(2));
  std::vector<std::string> actions;
  collectWindowActions(menu.model(), actions);
  // Guards the loop below, which would pass without checking anything if the walk found no
  // actions.
  EXPECT_GT(actions.size(), 30U);
  for (const std::string& action : actions) EXPECT_TRUE(window::windowCommandRow(action)) << action;
}

}  // namespace
}  // namespace velmora::app
