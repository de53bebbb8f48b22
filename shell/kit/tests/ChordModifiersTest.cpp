/*
 * Checks that holdsOnly compares nothing but the chord modifiers: Shift, Ctrl, Alt, Super, Hyper
 * and Meta have to match the wanted set, while Caps Lock and a mouse button make no difference.
 */
#include <gtest/gtest.h>

#include "shell/kit/ChordModifiers.hpp"

namespace velmora::kit {
namespace {

// The match goes both ways: Ctrl+Shift fails a wanted Ctrl because of the extra Shift, and an
// empty state fails a wanted Shift because it is missing.
TEST(ChordModifiers, OnlyTheWantedChordModifiersMayBeHeld) {
  using M = Gdk::ModifierType;
  struct Case {
    const char* what;
    M state;
    M wanted;
    bool holds;
  };
  const Case cases[] = {
      {"nothing held", M{}, M{}, true},
      {"Caps Lock does not count", M::LOCK_MASK, M{}, true},
      {"a mouse button does not count", M::BUTTON1_MASK, M{}, true},
      {"Shift makes another chord", M::SHIFT_MASK, M{}, false},
      {"Ctrl makes another chord", M::CONTROL_MASK, M{}, false},
      {"Alt makes another chord", M::ALT_MASK, M{}, false},
      {"Super makes another chord", M::SUPER_MASK, M{}, false},
      {"Hyper makes another chord", M::HYPER_MASK, M{}, false},
      {"Meta makes another chord", M::META_MASK, M{}, false},
      {"Shift when Shift is wanted", M::SHIFT_MASK, M::SHIFT_MASK, true},
      {"Shift with Caps Lock when Shift is wanted", M::SHIFT_MASK | M::LOCK_MASK, M::SHIFT_MASK, true},
      {"Shift is wanted but missing", M{}, M::SHIFT_MASK, false},
      {"Ctrl+Shift when Ctrl is wanted", M::CONTROL_MASK | M::SHIFT_MASK, M::CONTROL_MASK, false},
  };
  for (const Case& c : cases) EXPECT_EQ(holdsOnly(c.state, c.wanted), c.holds) << c.what;
}

}  // namespace
}  // namespace velmora::kit
