/*
 * Masks a key event's state down to the six chord modifiers and tests for equality, so a missing
 * modifier fails just as an extra one does.
 */
#include "shell/kit/ChordModifiers.hpp"

namespace velmora::kit {

bool holdsOnly(Gdk::ModifierType state, Gdk::ModifierType wanted) {
  const auto chord = Gdk::ModifierType::SHIFT_MASK | Gdk::ModifierType::CONTROL_MASK | Gdk::ModifierType::ALT_MASK |
                     Gdk::ModifierType::SUPER_MASK | Gdk::ModifierType::HYPER_MASK | Gdk::ModifierType::META_MASK;
  return (state & chord) == wanted;
}

}  // namespace velmora::kit
