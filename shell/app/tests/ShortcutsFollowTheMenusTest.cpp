#include <giomm/init.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <map>
#include <string>
#include <vector>

#include "shell/app/MainMenu.hpp"
#include "shell/base/GlibPtr.hpp"
#include "shell/settings/panes/ShortcutList.hpp"
#include "shell/window/WindowChords.hpp"
#include "shell/window/WindowCommandTable.hpp"

namespace velmora::app {
namespace {

using settings::ShortcutList;

// The key text a menu shows beside each action: the label of the action's first accelerator, for
// the first item of every action, reading the menu depth first as a user reads it from the top.
std::map<std::string, std::string> menuKeyTexts(const Glib::RefPtr<Gio::MenuModel>& menu) {
  std::map<std::string, std::string> texts;
  for (const auto& item : ShortcutList::menuItems(menu)) {
    if (texts.contains(item.action)) continue;
    const auto chords = window::chordsOf(item.detailedAction);
    std::string text;
    if (!chords.empty()) {
      guint key = 0;
      GdkModifierType modifiers{};
      if (gtk_accelerator_parse(std::string(chords.front()).c_str(), &key, &modifiers)) {
        // Shift+Tab arrives as its own key; the shortcuts list names the key on the keyboard.
        if (key == GDK_KEY_ISO_Left_Tab) key = GDK_KEY_Tab;
        base::GCharPtr label(gtk_accelerator_get_label(key, modifiers));
        text = label.get();
      }
    }
    texts[item.action] = text;
  }
  return texts;
}

ShortcutList::Accelerators chords() {
  return [](const std::string& action) {
    std::vector<std::string> out;
    for (const auto chord : window::chordsOf(action)) out.emplace_back(chord);
    return out;
  };
}

TEST(ShortcutsFollowTheMenusTest, EveryCommandIsListedWithTheKeysItsMenuItemShows) {
  Gio::init();
  MainMenu menu;
  menu.fillNests({Nest{"a", "Home"}, Nest{"b", "Work"}});
  const auto items = ShortcutList::menuItems(menu.model());
  const auto shownByMenu = menuKeyTexts(menu.model());

  std::size_t listed = 0;
  for (const auto sections : {ShortcutList::leftSections(), ShortcutList::rightSections()}) {
    const auto shown = ShortcutList::shownSections(sections, items, chords());
    ASSERT_EQ(shown.size(), sections.size()) << "a section lost all its commands";
    for (std::size_t s = 0; s < sections.size(); ++s) {
      ASSERT_EQ(shown[s].rows.size(), sections[s].rows.size()) << sections[s].title << " lost a command";
      for (std::size_t r = 0; r < sections[s].rows.size(); ++r) {
        const ShortcutList::Row& row = sections[s].rows[r];
        ++listed;
        if (row.isRange) {
          // The numbered items: the first and the ninth key of the Nest items, with the same modifiers.
          const auto first =
              ShortcutList::keyText(std::string(window::chordsOf(std::string(row.action) + "(1)").at(0)));
          ASSERT_TRUE(first);
          EXPECT_EQ(shown[s].rows[r].keys.substr(0, first->shown.size()), first->shown);
          continue;
        }
        const auto found = shownByMenu.find(std::string(row.action));
        ASSERT_NE(found, shownByMenu.end()) << row.action << " is in no menu";
        if (row.key > 0) {
          // A second key of the command: the one the application's key table gives it next.
          const auto second = ShortcutList::keyText(std::string(window::chordsOf(row.action).at(row.key)));
          ASSERT_TRUE(second);
          EXPECT_EQ(shown[s].rows[r].keys, second->shown) << row.name;
          EXPECT_NE(shown[s].rows[r].keys, found->second) << row.name;
          continue;
        }
        EXPECT_EQ(shown[s].rows[r].keys, found->second) << row.name;
      }
    }
  }
  EXPECT_EQ(listed, 26u);
}

TEST(ShortcutsFollowTheMenusTest, EveryWindowCommandListedIsACommandOfTheWindow) {
  for (const auto sections : {ShortcutList::leftSections(), ShortcutList::rightSections()}) {
    for (const auto& section : sections) {
      for (const auto& row : section.rows) {
        if (!row.action.starts_with("win.")) continue;
        EXPECT_TRUE(window::windowCommandRow(row.action.substr(4))) << row.action;
      }
    }
  }
}

}  // namespace
}  // namespace velmora::app
