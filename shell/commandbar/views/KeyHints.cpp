/*
 * Turns an accelerator string into a drawn label and a spoken phrase. GTK parses the string and
 * supplies the label; the phrase is put together here from the modifier bits and the name
 * `keyName` finds for the key.
 */
#include "shell/commandbar/views/KeyHints.hpp"

#include <gtk/gtk.h>

#include <string>

namespace velmora::commandbar {

namespace {

std::string keyName(guint key) {
  const guint32 character = gdk_keyval_to_unicode(gdk_keyval_to_upper(key));
  switch (key) {
    case GDK_KEY_comma:
      return "Comma";
    case GDK_KEY_period:
      return "Period";
    case GDK_KEY_Left:
      return "Left Arrow";
    case GDK_KEY_Right:
      return "Right Arrow";
    case GDK_KEY_Up:
      return "Up Arrow";
    case GDK_KEY_Down:
      return "Down Arrow";
    case GDK_KEY_plus:
      return "Plus";
    case GDK_KEY_minus:
      return "Minus";
    case GDK_KEY_equal:
      return "Equals";
    case GDK_KEY_bracketleft:
      return "Left Bracket";
    case GDK_KEY_bracketright:
      return "Right Bracket";
    case GDK_KEY_Tab:
    case GDK_KEY_ISO_Left_Tab:
      return "Tab";
    default:
      break;
  }
  // Letters come out in upper case because `character` was taken from the upper-cased key. The
  // space and keys without a character, such as F5, fall through to GDK's own key name.
  if (character > 0x20 && g_unichar_isgraph(character)) {
    char buffer[8] = {};
    g_unichar_to_utf8(character, buffer);
    return buffer;
  }
  const char* name = gdk_keyval_name(key);
  return name ? name : "";
}

}  // namespace

std::optional<KeyHint> keyHintOf(std::string_view accelerator) {
  guint key = 0;
  GdkModifierType modifiers{};
  if (!gtk_accelerator_parse(std::string(accelerator).c_str(), &key, &modifiers) || key == 0) return std::nullopt;
  char* label = gtk_accelerator_get_label(key, modifiers);
  // GTK may answer no label, and a string cannot be built from null.
  KeyHint hint{label ? label : "", ""};
  g_free(label);
  // The order of this list sets the spoken order, however the text was written:
  // "<Shift><Control>c" becomes "Control Shift C".
  for (const auto& [mask, name] : {std::pair{GDK_CONTROL_MASK, "Control"}, std::pair{GDK_ALT_MASK, "Alt"},
                                   std::pair{GDK_SHIFT_MASK, "Shift"}, std::pair{GDK_SUPER_MASK, "Super"}}) {
    if (modifiers & mask) hint.spoken += std::string(name) + " ";
  }
  hint.spoken += keyName(key);
  return hint;
}

}  // namespace velmora::commandbar
