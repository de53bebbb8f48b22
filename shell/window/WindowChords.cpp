#include "shell/window/WindowChords.hpp"

#include <gdk/gdkkeysyms.h>

#include <array>

namespace velmora::window {
namespace {

constexpr std::array<Chord, 60> chords{{
    // Application.
    {"app.show-settings", "<Control>comma"},
    {"app.quit", "<Control>q"},
    // File.
    {"win.new-tab", "<Control>t"},
    {"app.new-window", "<Control>n"},
    {"app.open-file", "<Control>o"},
    {"win.close-tab", "<Control>w"},
    {"win.close", "<Control><Shift>w"},
    {"win.save-page-as", "<Control>s"},
    {"win.print-page", "<Control>p"},
    // Edit: the text widgets answer these; they are listed so that no command takes them.
    {"text.undo", "<Control>z"},
    {"text.redo", "<Control><Shift>z"},
    {"text.cut", "<Control>x"},
    {"text.copy", "<Control>c"},
    {"text.paste", "<Control>v"},
    {"text.paste-as-plain-text", "<Control><Alt><Shift>v"},
    {"text.select-all", "<Control>a"},
    {"win.find-in-page", "<Control>f"},
    {"win.find-next", "<Control>g"},
    {"win.find-previous", "<Control><Shift>g"},
    // View.
    {"win.toggle-sidebar", "<Control><Shift>s"},
    {"win.toggle-downloads", "<Control><Shift>y"},
    {"win.reload-page", "<Control>r"},
    // Every browser on Linux reloads with these too; Ctrl+Shift+R never does anything else here.
    {"win.reload-page", "F5"},
    {"win.reload-page", "<Control><Shift>r"},
    {"win.reload-page", "<Control>F5"},
    {"win.stop-loading", "<Control>period"},
    {"win.reload-without-content-blockers", "<Control><Alt>r"},
    {"win.zoom-in", "<Control>plus"},
    {"win.zoom-in", "<Control>equal"},
    {"win.zoom-out", "<Control>minus"},
    {"win.actual-size", "<Control>0"},
    // The key every Linux browser opens its inspector with; only while pages may be inspected.
    {"win.show-web-inspector", "<Control><Shift>i"},
    // F11 first: the key GNOME applications show for full screen.
    {"win.toggle-full-screen", "F11"},
    {"win.toggle-full-screen", "<Control><Shift>f"},
    // Tabs.
    {"win.edit-address", "<Control>l"},
    {"win.copy-address", "<Control><Shift>c"},
    {"win.show-next-tab", "<Control>Tab"},
    {"win.show-previous-tab", "<Control><Shift>ISO_Left_Tab"},
    // The tab keys of every Linux browser: the tab below and the tab above in the sidebar.
    {"win.show-next-tab", "<Control>Page_Down"},
    {"win.show-previous-tab", "<Control>Page_Up"},
    // A chord no common browser gives a meaning, so that no habit rests a tab by surprise.
    {"win.rest-tab", "<Control><Alt>s"},
    // Nests: the first nine by Alt and their digit.
    {"win.show-nest(1)", "<Alt>1"},
    {"win.show-nest(2)", "<Alt>2"},
    {"win.show-nest(3)", "<Alt>3"},
    {"win.show-nest(4)", "<Alt>4"},
    {"win.show-nest(5)", "<Alt>5"},
    {"win.show-nest(6)", "<Alt>6"},
    {"win.show-nest(7)", "<Alt>7"},
    {"win.show-nest(8)", "<Alt>8"},
    {"win.show-nest(9)", "<Alt>9"},
    {"win.show-next-nest", "<Alt>Page_Down"},
    {"win.show-previous-nest", "<Alt>Page_Up"},
    // Memory.
    {"win.show-memory", "<Control><Alt>m"},
    // History.
    {"win.go-back", "<Control>bracketleft"},
    {"win.go-forward", "<Control>bracketright"},
    {"win.show-history", "<Control>y"},
    {"app.reopen-closed-tab", "<Control><Shift>t"},
    // Window.
    {"win.minimize", "<Control>m"},
    // Also Back and Forward as every Linux browser has them.
    {"win.go-back", "<Alt>Left"},
    {"win.go-forward", "<Alt>Right"},
}};

}  // namespace

std::span<const Chord> windowChords() { return chords; }

std::vector<std::string_view> chordsOf(std::string_view action) {
  std::vector<std::string_view> found;
  for (const auto& chord : chords) {
    if (chord.action == action) found.push_back(chord.accelerator);
  }
  return found;
}

std::optional<std::string_view> routedChord(guint keyval, GdkModifierType state) {
  const guint mods = state & (GDK_CONTROL_MASK | GDK_SHIFT_MASK | GDK_ALT_MASK | GDK_SUPER_MASK | GDK_META_MASK);
  if (keyval == GDK_KEY_Tab && mods == GDK_CONTROL_MASK) return "win.show-next-tab";
  if ((keyval == GDK_KEY_Page_Down || keyval == GDK_KEY_KP_Page_Down) && mods == GDK_CONTROL_MASK)
    return "win.show-next-tab";
  if ((keyval == GDK_KEY_Page_Up || keyval == GDK_KEY_KP_Page_Up) && mods == GDK_CONTROL_MASK)
    return "win.show-previous-tab";
  if ((keyval == GDK_KEY_ISO_Left_Tab || keyval == GDK_KEY_Tab) && mods == (GDK_CONTROL_MASK | GDK_SHIFT_MASK)) {
    return "win.show-previous-tab";
  }
  if (mods == GDK_ALT_MASK) {
    static constexpr std::array<std::string_view, 9> nests{"win.show-nest(1)", "win.show-nest(2)", "win.show-nest(3)",
                                                           "win.show-nest(4)", "win.show-nest(5)", "win.show-nest(6)",
                                                           "win.show-nest(7)", "win.show-nest(8)", "win.show-nest(9)"};
    if (keyval >= GDK_KEY_1 && keyval <= GDK_KEY_9) return nests[keyval - GDK_KEY_1];
    if (keyval >= GDK_KEY_KP_1 && keyval <= GDK_KEY_KP_9) return nests[keyval - GDK_KEY_KP_1];
    if (keyval == GDK_KEY_Page_Down) return "win.show-next-nest";
    if (keyval == GDK_KEY_Page_Up) return "win.show-previous-nest";
  }
  return std::nullopt;
}

}  // namespace velmora::window
