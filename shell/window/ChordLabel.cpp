/*
 * Turns the first chord listed for an action into GTK's display text, and gives none when there is
 * no chord, it does not parse, or its label is empty.
 */
#include "shell/window/ChordLabel.hpp"

#include <gtk/gtk.h>

#include "shell/window/WindowChords.hpp"

namespace velmora::window {

std::optional<std::string> chordLabelOf(std::string_view action) {
  const auto chords = chordsOf(action);
  if (chords.empty()) return std::nullopt;
  guint key = 0;
  GdkModifierType modifiers{};
  const std::string accelerator(chords.front());
  if (!gtk_accelerator_parse(accelerator.c_str(), &key, &modifiers) || key == 0) return std::nullopt;
  char* label = gtk_accelerator_get_label(key, modifiers);
  // Copied before GTK's string is freed.
  std::string text(label != nullptr ? label : "");
  g_free(label);
  if (text.empty()) return std::nullopt;
  return text;
}

}  // namespace velmora::window
