/*
 * Checks a record of which mouse buttons are down, used to tell whether a made-up motion event can
 * be believed. Real presses, releases, motions and crossings each rewrite the record from the
 * buttons in their state, and forget empties it. A made-up motion is then dropped when its state
 * lacks a button that the record holds, and passes otherwise.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "shell/kit/HeldButtons.hpp"

namespace velmora::kit {
namespace {

using M = Gdk::ModifierType;
using Motion = HeldButtons::Motion;
using Verdict = HeldButtons::Verdict;

// Each case brings the record into a state with its before step, then sends one motion and checks
// the verdict on it.
TEST(HeldButtons, AMadeUpMotionThatSaysAHeldButtonIsUpIsDroppedAndNothingElse) {
  struct Case {
    const char* what;
    std::function<void(HeldButtons&)> before;
    Motion motion;
    M state;
    Verdict verdict;
  };
  // Makes a before step that presses one button. The state is empty because an event's state tells
  // what was down before it, so the record has to add the pressed button itself.
  const auto press = [](unsigned button) { return [button](HeldButtons& held) { held.pressed(button, M{}); }; };
  const Case cases[] = {
      {"nothing held", [](HeldButtons&) {}, Motion::madeUp, M{}, Verdict::passes},
      {"the right button held, and up in the made-up motion", press(3), Motion::madeUp, M{}, Verdict::dropped},
      {"the right button held, and down in the made-up motion", press(3), Motion::madeUp, M::BUTTON3_MASK,
       Verdict::passes},
      {"the left button held, and up in the made-up motion", press(1), Motion::madeUp, M::SHIFT_MASK, Verdict::dropped},
      {"a real motion always passes", press(1), Motion::real, M{}, Verdict::passes},
      {"released before the motion",
       [](HeldButtons& held) {
         held.pressed(3, M{});
         held.released(3, M::BUTTON3_MASK);
       },
       Motion::madeUp, M{}, Verdict::passes},
      {"a real motion without the button corrects a release the window never saw",
       [](HeldButtons& held) {
         held.pressed(1, M{});
         held.moved(Motion::real, M{});
       },
       Motion::madeUp, M{}, Verdict::passes},
      {"a real motion with the button keeps it held",
       [](HeldButtons& held) { held.moved(Motion::real, M::BUTTON2_MASK | M::CONTROL_MASK); }, Motion::madeUp,
       M::CONTROL_MASK, Verdict::dropped},
      {"the wheel's buttons are not held", press(4), Motion::madeUp, M{}, Verdict::passes},
      // A press whose release went to a menu that opened meanwhile: the menu's broken grab, when it
      // closes, leaves nothing held.
      {"a release that went to a menu is forgotten with the menu's grab",
       [](HeldButtons& held) {
         held.pressed(1, M{});
         held.forget();
       },
       Motion::madeUp, M{}, Verdict::passes},
      {"a real press says which other buttons are down", [](HeldButtons& held) { held.pressed(3, M::BUTTON1_MASK); },
       Motion::madeUp, M::BUTTON3_MASK, Verdict::dropped},
      {"a real press says a button the window saw go down is up again",
       [](HeldButtons& held) {
         // The second press comes with an empty state, so button 1 is taken as up again and only
         // button 3 stays in the record.
         held.pressed(1, M{});
         held.pressed(3, M{});
       },
       Motion::madeUp, M::BUTTON3_MASK, Verdict::passes},
      {"a real release says which buttons stay down",
       [](HeldButtons& held) {
         held.pressed(1, M{});
         // The state of a release still includes the released button 3 but not button 1, so both
         // are gone afterwards.
         held.released(3, M::BUTTON3_MASK);
       },
       Motion::madeUp, M{}, Verdict::passes},
      {"a release while another button is down keeps that one held",
       [](HeldButtons& held) { held.released(3, M::BUTTON1_MASK | M::BUTTON3_MASK); }, Motion::madeUp, M{},
       Verdict::dropped},
      {"the pointer coming back without the button corrects the record",
       [](HeldButtons& held) {
         held.pressed(1, M{});
         held.crossed(M{});
       },
       Motion::madeUp, M{}, Verdict::passes},
      {"the pointer coming back with the button held keeps it held",
       [](HeldButtons& held) { held.crossed(M::BUTTON1_MASK); }, Motion::madeUp, M{}, Verdict::dropped},
  };
  for (const Case& c : cases) {
    // A new record for each case, so that no button stays held from the case before.
    HeldButtons held;
    c.before(held);
    EXPECT_EQ(held.moved(c.motion, c.state), c.verdict) << c.what;
  }
}

// Follows one record through every kind of event; modifiers such as Shift and Ctrl never get into
// it.
TEST(HeldButtons, KeepsOnlyTheButtonsFromARealEvent) {
  HeldButtons held;
  held.pressed(1, M::SHIFT_MASK);
  held.pressed(3, M::BUTTON1_MASK);
  // Buttons 1 and 3 are in the state, and taking away the released 1 leaves 3.
  held.released(1, M::BUTTON1_MASK | M::BUTTON3_MASK);
  EXPECT_EQ(held.held(), M::BUTTON3_MASK);
  // A real motion replaces the record instead of adding to it: button 3 goes and button 1 comes
  // back.
  held.moved(Motion::real, M::BUTTON1_MASK | M::SHIFT_MASK);
  EXPECT_EQ(held.held(), M::BUTTON1_MASK);
  held.crossed(M::BUTTON2_MASK | M::CONTROL_MASK);
  EXPECT_EQ(held.held(), M::BUTTON2_MASK);
  held.forget();
  EXPECT_EQ(held.held(), M{});
}

}  // namespace
}  // namespace velmora::kit
