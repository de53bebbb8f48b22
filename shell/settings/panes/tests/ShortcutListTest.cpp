/*
 * Checks how a menu and a key table become the rows of the Shortcuts pane. The tests follow the
 * data: accelerator strings into shown and spoken text, a menu model into a flat list of items, an
 * action into its keys, and these together into sections of rows. Menus are built in memory and
 * the key table is a function over a map, so no window is opened. Gio has to be initialised before
 * the first menu is made, which the suite's set-up does.
 */
#include <giomm/init.h>
#include <giomm/menu.h>
#include <gtest/gtest.h>

#include <map>

#include "shell/settings/panes/ShortcutList.hpp"

namespace velmora::settings {
namespace {

using KeyText = ShortcutList::KeyText;

class ShortcutListTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { Gio::init(); }

  // Plays the application's key table. The map moves into the returned function, which therefore
  // owns its keys and can outlive this call. Lookup is by the exact detailed name, so
  // "win.show-nest(1)" and "win.show-nest" are different entries, and an unknown action gives an
  // empty list, as a command without keys would.
  ShortcutList::Accelerators table(std::map<std::string, std::vector<std::string>> keys) {
    return [keys = std::move(keys)](const std::string& action) {
      const auto found = keys.find(action);
      return found == keys.end() ? std::vector<std::string>{} : found->second;
    };
  }
};

// The order of modifiers in the text does not follow the accelerator string: Control-Shift and
// Shift-Control both give "Shift+Ctrl+T". The shown and spoken forms can differ in more than
// names: the equal key is shown as "=" but spoken as "Plus". ISO_Left_Tab, the key symbol that
// Shift with Tab produces, is shown as a plain Tab.
TEST_F(ShortcutListTest, KeysAreShownAsGtkLabelsThemAndSpokenInWords) {
  struct Case {
    const char* accelerator;
    KeyText expected;
  };
  const Case cases[] = {
      {"<Control>t", {"Ctrl+T", "Control T"}},
      {"<Control><Shift>t", {"Shift+Ctrl+T", "Shift Control T"}},
      {"<Shift><Control>t", {"Shift+Ctrl+T", "Shift Control T"}},
      {"<Control>comma", {"Ctrl+,", "Control Comma"}},
      {"<Control>period", {"Ctrl+.", "Control Period"}},
      {"<Control>bracketleft", {"Ctrl+[", "Control Left Bracket"}},
      {"<Control>bracketright", {"Ctrl+]", "Control Right Bracket"}},
      {"<Control>equal", {"Ctrl+=", "Control Plus"}},
      {"<Control>plus", {"Ctrl++", "Control Plus"}},
      {"<Control>minus", {"Ctrl+-", "Control Minus"}},
      {"<Control>Tab", {"Ctrl+Tab", "Control Tab"}},
      {"<Control><Shift>ISO_Left_Tab", {"Shift+Ctrl+Tab", "Shift Control Tab"}},
      {"<Alt>Left", {"Alt+Left", "Alt Left Arrow"}},
      {"<Alt>Page_Down", {"Alt+Page Down", "Alt Page Down"}},
      {"<Control><Alt>m", {"Ctrl+Alt+M", "Control Alt M"}},
      {"<Alt>1", {"Alt+1", "Alt 1"}},
      {"F5", {"F5", "F5"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ShortcutList::keyText(c.accelerator), c.expected) << c.accelerator;
  // Text that names no key gives nullopt rather than an empty KeyText, and so does empty text.
  EXPECT_EQ(ShortcutList::keyText("not a key"), std::nullopt);
  EXPECT_EQ(ShortcutList::keyText(""), std::nullopt);
  // Caps Lock and the like show nothing.
  EXPECT_EQ(ShortcutList::keyText(GDK_KEY_t, static_cast<GdkModifierType>(GDK_CONTROL_MASK | GDK_LOCK_MASK)),
            (KeyText{"Ctrl+T", "Control T"}));
}

// The section stands before Quit inside File, so its two lines come out first, then Quit, then the
// item after the submenu. The "File" line itself yields no item, as it opens a submenu and has no
// action.
TEST_F(ShortcutListTest, MenuItemsAreReadDepthFirstThroughSectionsAndSubmenus) {
  auto menu = Gio::Menu::create();
  auto file = Gio::Menu::create();
  auto section = Gio::Menu::create();
  section->append("New tab", "win.new-tab");
  section->append("Close tab", "win.close-tab");
  file->append_section(section);
  file->append("Quit", "app.quit");
  menu->append_submenu("File", file);
  auto nest = Gio::MenuItem::create("Home", "");
  nest->set_action_and_target("win.show-nest", Glib::Variant<int>::create(1));
  menu->append_item(nest);
  // A line without an action is no command.
  menu->append("Plain line", "");

  const auto items = ShortcutList::menuItems(menu);
  std::vector<std::string> detailed;
  for (const auto& item : items) detailed.push_back(item.detailedAction);
  EXPECT_EQ(detailed, (std::vector<std::string>{"win.new-tab", "win.close-tab", "app.quit", "win.show-nest(1)"}));
  // The target is part of the detailed action but not of the action: "win.show-nest(1)" has the
  // action "win.show-nest". Keys are looked up by the first, commands are matched by the second.
  EXPECT_EQ(items[3].action, "win.show-nest");
  // A null menu is accepted and read as an empty one.
  EXPECT_TRUE(ShortcutList::menuItems({}).empty());
}

TEST_F(ShortcutListTest, TheFirstItemOfAnActionDecidesItsKeys) {
  auto menu = Gio::Menu::create();
  menu->append("Reload", "win.reload-page");
  menu->append("Back", "win.go-back(0)");
  menu->append("Back again", "win.go-back");
  const auto items = ShortcutList::menuItems(menu);
  // The item "win.go-back(0)" carries the target 0, so its detailed name is not the table's
  // "win.go-back", though the actions are the same.
  const auto keys = table({{"win.reload-page", {"<Control>r", "F5"}}, {"win.go-back", {"<Alt>Left"}}});
  // Of the two keys in the table, the first is the one returned.
  EXPECT_EQ(ShortcutList::keys("win.reload-page", items, keys), (KeyText{"Ctrl+R", "Control R"}));
  // The first item with the action has no key (its target differs): later items are not tried.
  EXPECT_EQ(ShortcutList::keys("win.go-back", items, keys), std::nullopt);
  // This action is in no menu item, which gives the same nullopt as an item without keys.
  EXPECT_EQ(ShortcutList::keys("win.new-tab", items, keys), std::nullopt);
}

// A row needs both a menu item and a key. "win.close-tab" is in the menu but has no entry in the
// table, so the Tabs section shows two rows and not three.
TEST_F(ShortcutListTest, SectionsShowTheCommandsTheMenuGivesKeys) {
  auto menu = Gio::Menu::create();
  for (const char* action : {"win.new-tab", "win.close-tab", "app.reopen-closed-tab", "win.show-next-nest"})
    menu->append("item", action);
  for (int index = 1; index <= 3; ++index) {
    auto nest = Gio::MenuItem::create("Nest", "");
    nest->set_action_and_target("win.show-nest", Glib::Variant<int>::create(index));
    menu->append_item(nest);
  }
  const auto items = ShortcutList::menuItems(menu);
  const auto keys = table({{"win.new-tab", {"<Control>t"}},
                           {"app.reopen-closed-tab", {"<Control><Shift>t"}},
                           {"win.show-nest(1)", {"<Alt>1"}},
                           {"win.show-nest(2)", {"<Alt>2"}},
                           {"win.show-next-nest", {"<Alt>Page_Down"}}});
  const auto sections = ShortcutList::shownSections(ShortcutList::leftSections(), items, keys);
  // ASSERT, because the lines below index both sections.
  ASSERT_EQ(sections.size(), 2u) << "Memory has no command with keys and is left out";
  EXPECT_EQ(sections[0], (ShortcutList::ShownSection{
                             "Tabs",
                             {{"New tab", "Ctrl+T", "New tab, Control T"},
                              {"Reopen closed tab", "Shift+Ctrl+T", "Reopen closed tab, Shift Control T"}}}));
  // The range is one row for the whole run of digits: it reads 1 to 9 although this menu has three
  // Nests and the table gives keys to two of them.
  EXPECT_EQ(sections[1], (ShortcutList::ShownSection{
                             "Nests",
                             {{"Go to Nest 1 to 9", "Alt+1 \u2013 Alt+9", "Go to Nest 1 to 9, Alt 1 to Alt 9"},
                              {"Next Nest", "Alt+Page Down", "Next Nest, Alt Page Down"}}}));

  // Without a Nest item for the digit 1 the range is left out; the section stays for Next Nest.
  auto fewer = Gio::Menu::create();
  // The table still holds "win.show-nest(1)", so it is the menu's lack of the item that drops the
  // range.
  fewer->append("item", "win.show-next-nest");
  const auto without = ShortcutList::shownSections(ShortcutList::leftSections(), ShortcutList::menuItems(fewer), keys);
  ASSERT_EQ(without.size(), 1u);
  EXPECT_EQ(without[0].rows.size(), 1u);
  // No menu, no sections.
  EXPECT_TRUE(ShortcutList::shownSections(ShortcutList::rightSections(), {}, keys).empty());
}

// A second key of a command is listed on a row of its own, when the key table gives it one.
TEST_F(ShortcutListTest, ASecondKeyOfACommandIsListedOnARowOfItsOwn) {
  auto menu = Gio::Menu::create();
  menu->append("Next tab", "win.show-next-tab");
  menu->append("Previous tab", "win.show-previous-tab");
  const auto items = ShortcutList::menuItems(menu);
  // The rows of one command keep the order of its keys here: Ctrl+Tab first, then Ctrl+Page Down,
  // both under the same name and before the next command.
  const auto keys = table({{"win.show-next-tab", {"<Control>Tab", "<Control>Page_Down"}},
                           {"win.show-previous-tab", {"<Control><Shift>ISO_Left_Tab"}}});
  const auto sections = ShortcutList::shownSections(ShortcutList::leftSections(), items, keys);
  ASSERT_EQ(sections.size(), 1u);
  EXPECT_EQ(sections[0],
            (ShortcutList::ShownSection{"Tabs",
                                        {{"Next tab", "Ctrl+Tab", "Next tab, Control Tab"},
                                         {"Next tab", "Ctrl+Page Down", "Next tab, Control Page Down"},
                                         {"Previous tab", "Shift+Ctrl+Tab", "Previous tab, Shift Control Tab"}}}));
}

// Counts the built-in lists themselves, with no menu or keys involved. Adding or removing a
// command, a section or a range has to be matched by the numbers here.
TEST_F(ShortcutListTest, TheListHoldsTwentySixRowsInFiveSections) {
  std::size_t rows = 0;
  std::size_t ranges = 0;
  for (const auto side : {ShortcutList::leftSections(), ShortcutList::rightSections()}) {
    for (const auto& section : side) {
      rows += section.rows.size();
      for (const auto& row : section.rows) ranges += row.isRange ? 1 : 0;
    }
  }
  EXPECT_EQ(ShortcutList::leftSections().size() + ShortcutList::rightSections().size(), 5u);
  EXPECT_EQ(rows, 26u);
  EXPECT_EQ(ranges, 1u);
}

}  // namespace
}  // namespace velmora::settings
