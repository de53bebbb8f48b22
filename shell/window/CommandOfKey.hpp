#pragma once

#include <gdk/gdk.h>
#include <glibmm/variant.h>
#include <gtkmm/window.h>

#include <optional>
#include <string>
#include <string_view>

namespace velmora::window {

// A detailed action ("win.show-nest(3)") split into its full name and its target (none without one).
struct ActionCall {
  std::string name;
  Glib::VariantBase target;
};
// None when the text is no detailed action.
std::optional<ActionCall> parseActionCall(std::string_view detailedAction);

// The command of the program's chord that a key press gives (its detailed action, "win.…",
// "app.…" or "text.…"), by GTK's own matching of the event against each chord; none for a key
// that is no chord.
std::optional<std::string_view> commandOfKey(GdkEvent* press);

// Whether the window runs the command now: a window or application action that is enabled. The
// text fields' own commands ("text.…") belong to whatever has the focus and count as not running.
bool commandRunsNow(Gtk::Window& window, std::string_view detailedAction);

}  // namespace velmora::window
