/*
 * Checks the window's keyboard chords from two sides: the table that pairs accelerators with
 * action names, and routedChord, which turns a pressed key and its modifiers into an action. The
 * first two tests parse the table's accelerators with GTK and look for clashes, among themselves
 * and with desktop shortcuts. The last two look actions up by name and tie routed results back to
 * the table, so an action routed without a table entry fails.
 */
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <map>
#include <string>
#include <utility>

#include "shell/window/WindowChords.hpp"

namespace velmora::window {
namespace {

// No two commands of the application and its windows share a chord: a second one would never run.
TEST(WindowChordsTest, NoTwoCommandsShareAChord) {
  std::map<std::pair<guint, guint>, std::string_view> seen;
  for (const auto& chord : windowChords()) {
    guint key = 0;
    GdkModifierType mods{};
    ASSERT_TRUE(gtk_accelerator_parse(std::string(chord.accelerator).c_str(), &key, &mods)) << chord.accelerator;
    ASSERT_NE(key, 0u) << chord.accelerator;
    // The key is folded to lower case so that two spellings of one letter collide. emplace leaves
    // an existing entry alone, so on a clash place still names the first action and the message
    // can show both.
    const auto [place, added] = seen.emplace(std::pair{gdk_keyval_to_lower(key), guint(mods)}, chord.action);
    EXPECT_TRUE(added) << chord.accelerator << " is used by " << place->second << " and " << chord.action;
  }
}

// Chords that common desktops take for themselves stay free.
TEST(WindowChordsTest, DesktopChordsStayFree) {
  for (const auto& chord : windowChords()) {
    guint key = 0;
    GdkModifierType mods{};
    gtk_accelerator_parse(std::string(chord.accelerator).c_str(), &key, &mods);
    // Extra modifiers don't exempt a chord: Ctrl+Alt+Shift+Left is refused like Ctrl+Alt+Left.
    const bool ctrlAlt = (mods & GDK_CONTROL_MASK) && (mods & GDK_ALT_MASK);
    EXPECT_FALSE(ctrlAlt && (key == GDK_KEY_Left || key == GDK_KEY_Right || key == GDK_KEY_Up || key == GDK_KEY_Down ||
                             key == GDK_KEY_l || key == GDK_KEY_t || key == GDK_KEY_Delete))
        << chord.accelerator;
  }
}

// An action may own several chords, and chordsOf has to return them all; the routing cases below
// reach show-next-tab by both Ctrl+Tab and Ctrl+Page_Down. An unknown name gives an empty list.
TEST(WindowChordsTest, AnActionKeepsAllItsChords) {
  EXPECT_EQ(chordsOf("win.zoom-in").size(), 2u);
  EXPECT_EQ(chordsOf("win.show-next-tab").size(), 2u);
  EXPECT_TRUE(chordsOf("win.no-such-thing").empty());
}

// Every routed chord is one of the table's, so the menu and the early route agree.
TEST(WindowChordsTest, RoutedChordsMatchTheTable) {
  struct Case {
    guint key;
    GdkModifierType mods;
    const char* action;  // nullptr: the key goes its normal way
  };
  const auto ctrl = GDK_CONTROL_MASK;
  const auto shift = GDK_SHIFT_MASK;
  const auto alt = GDK_ALT_MASK;
  const auto caps = GDK_LOCK_MASK;
  // Caps Lock must not change the outcome, and keypad keys count as their main-block twins.
  // Shift+Tab arrives from GDK as ISO_Left_Tab, and Alt+Shift+1 as exclam on a US layout, which is
  // not a Nest digit. Nests run from 1 to 9, so Alt+0 is left to the focused widget.
  const Case cases[] = {
      {GDK_KEY_Tab, ctrl, "win.show-next-tab"},
      {GDK_KEY_Tab, GdkModifierType(ctrl | caps), "win.show-next-tab"},
      {GDK_KEY_ISO_Left_Tab, GdkModifierType(ctrl | shift), "win.show-previous-tab"},
      {GDK_KEY_Tab, GdkModifierType(0), nullptr},
      {GDK_KEY_Tab, alt, nullptr},
      {GDK_KEY_Tab, GdkModifierType(ctrl | alt), nullptr},
      {GDK_KEY_1, alt, "win.show-nest(1)"},
      {GDK_KEY_9, GdkModifierType(alt | caps), "win.show-nest(9)"},
      {GDK_KEY_KP_3, alt, "win.show-nest(3)"},
      {GDK_KEY_exclam, GdkModifierType(alt | shift), nullptr},
      {GDK_KEY_0, alt, nullptr},
      {GDK_KEY_1, ctrl, nullptr},
      {GDK_KEY_Page_Down, ctrl, "win.show-next-tab"},
      {GDK_KEY_Page_Up, GdkModifierType(ctrl | caps), "win.show-previous-tab"},
      {GDK_KEY_KP_Page_Up, ctrl, "win.show-previous-tab"},
      {GDK_KEY_Page_Down, GdkModifierType(ctrl | shift), nullptr},
      {GDK_KEY_Page_Down, GdkModifierType(0), nullptr},
      {GDK_KEY_Page_Down, alt, "win.show-next-nest"},
      {GDK_KEY_Page_Up, alt, "win.show-previous-nest"},
      {GDK_KEY_Page_Up, GdkModifierType(alt | shift), nullptr},
      {GDK_KEY_Left, alt, nullptr},
  };
  for (const auto& c : cases) {
    const auto routed = routedChord(c.key, c.mods);
    if (c.action == nullptr) {
      EXPECT_FALSE(routed) << gdk_keyval_name(c.key) << " " << c.mods;
      continue;
    }
    // ASSERT rather than EXPECT, because the next lines dereference the optional.
    ASSERT_TRUE(routed) << gdk_keyval_name(c.key) << " " << c.mods;
    EXPECT_EQ(*routed, c.action);
    // The lookup uses the whole string, target included, so win.show-nest(3) needs its own entry
    // in the table.
    EXPECT_FALSE(chordsOf(*routed).empty()) << *routed;
  }
}

}  // namespace
}  // namespace velmora::window
