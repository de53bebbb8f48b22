/*
 * Finds the detailed action a key press stands for, and answers whether such an action could run
 * at this moment. A press is compared with the window's chords; the action text is split by
 * parseActionCall, and its scope decides whether the window or its application is asked. Nothing
 * here runs an action.
 */
#include "shell/window/CommandOfKey.hpp"

#include <giomm/action.h>
#include <gtk/gtk.h>
#include <gtkmm/application.h>

#include "shell/window/WindowChords.hpp"

namespace velmora::window {

std::optional<std::string_view> commandOfKey(GdkEvent* press) {
  if (press == nullptr || gdk_event_get_event_type(press) != GDK_KEY_PRESS) return std::nullopt;
  for (const auto& chord : windowChords()) {
    guint key = 0;
    GdkModifierType mods{};
    if (!gtk_accelerator_parse(std::string(chord.accelerator).c_str(), &key, &mods)) continue;
    // Chords are tried in table order and the first exact match wins; a partial match from GDK is
    // passed over.
    if (gdk_key_event_matches(press, key, mods) == GDK_KEY_MATCH_EXACT) return chord.action;
  }
  return std::nullopt;
}

std::optional<ActionCall> parseActionCall(std::string_view detailedAction) {
  Glib::ustring name;
  Glib::VariantBase target;
  try {
    Gio::Action::parse_detailed_name_variant(std::string(detailedAction), name, target);
  } catch (const Glib::Error&) {
    return std::nullopt;
  }
  return ActionCall{name.raw(), std::move(target)};
}

bool commandRunsNow(Gtk::Window& window, std::string_view detailedAction) {
  const auto call = parseActionCall(detailedAction);
  if (!call) return false;
  const std::string& full = call->name;
  if (full.starts_with("win.")) {
    auto* actions = dynamic_cast<Gio::ActionGroup*>(&window);
    // Action groups hold names without the scope: "win.show-nest(3)" parses to "win.show-nest" and
    // is asked for as "show-nest".
    const std::string local = full.substr(4);
    return actions != nullptr && actions->has_action(local) && actions->get_action_enabled(local);
  }
  if (full.starts_with("app.")) {
    auto application = window.get_application();
    const std::string local = full.substr(4);
    return application && application->has_action(local) && application->get_action_enabled(local);
  }
  return false;
}

}  // namespace velmora::window
