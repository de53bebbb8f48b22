/*
 * Keeps a mask of the first three buttons, overwritten by each real event, and checks made-up
 * motions against it without changing it.
 */
#include "shell/kit/HeldButtons.hpp"

namespace velmora::kit {
namespace {

const Gdk::ModifierType kButtons =
    Gdk::ModifierType::BUTTON1_MASK | Gdk::ModifierType::BUTTON2_MASK | Gdk::ModifierType::BUTTON3_MASK;

Gdk::ModifierType maskOf(unsigned button) {
  switch (button) {
    case 1:
      return Gdk::ModifierType::BUTTON1_MASK;
    case 2:
      return Gdk::ModifierType::BUTTON2_MASK;
    case 3:
      return Gdk::ModifierType::BUTTON3_MASK;
    default:
      return Gdk::ModifierType{};
  }
}

}  // namespace

// The state predates the press, so the button is added here; released has to take its own button
// out for the same reason.
void HeldButtons::pressed(unsigned button, Gdk::ModifierType state) { held_ = (state & kButtons) | maskOf(button); }

void HeldButtons::released(unsigned button, Gdk::ModifierType state) { held_ = state & kButtons & ~maskOf(button); }

void HeldButtons::crossed(Gdk::ModifierType state) { held_ = state & kButtons; }

void HeldButtons::forget() { held_ = Gdk::ModifierType{}; }

HeldButtons::Verdict HeldButtons::moved(Motion motion, Gdk::ModifierType state) {
  if (motion == Motion::real) {
    held_ = state & kButtons;
    return Verdict::passes;
  }
  // With button 1 held and a state that shows no buttons, the button 1 bit is left over and the
  // motion is dropped.
  return (held_ & ~state) != Gdk::ModifierType{} ? Verdict::dropped : Verdict::passes;
}

}  // namespace velmora::kit
