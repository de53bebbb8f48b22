#pragma once

#include <gdk/gdk.h>

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace velmora::window {

// One key chord of the program's menus: the detailed action it triggers ("win.…" for a browser
// window's command, "app.…" for the application's) and its accelerator in GTK's notation. The texts
// shown to the user come from GTK's accelerator labels.
struct Chord {
  std::string_view action;
  std::string_view accelerator;
};

// Every chord of the application and its browser windows, menu by menu. Chords that common Linux
// desktops take for themselves (Ctrl+Alt+arrows, Ctrl+Alt+L) are moved to free ones.
std::span<const Chord> windowChords();

// The accelerators of one action, as GTK's `set_accels_for_action` wants them.
std::vector<std::string_view> chordsOf(std::string_view action);

// The tab and Nest chords that must reach the window before the focused widget sees them: a web page
// or a text field would otherwise take Ctrl+Tab, Ctrl+Page Up or Down, or Alt+digit for itself. Answers the detailed
// action for such a key press, none for every other key. Caps Lock, Num Lock and the like do not matter.
std::optional<std::string_view> routedChord(guint keyval, GdkModifierType state);

}  // namespace velmora::window
