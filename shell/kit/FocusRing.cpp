/*
 * Keeps the ring's colour and placement up to date even while it is hidden, so that snapshot only
 * has to stroke what update and place last stored.
 */
#include "shell/kit/FocusRing.hpp"

#include "shell/kit/Painting.hpp"
#include "shell/kit/Tokens.hpp"

namespace velmora::kit {

void FocusRing::update(bool focused, Appearance appearance) {
  color_ = Tokens::resolve(ColorToken::focus, appearance);
  visible_ = focused;
}

void FocusRing::place(Rect bounds, double controlRadius) { placement_ = ringPlacement(bounds, controlRadius); }

void FocusRing::snapshot(GtkSnapshot* snapshot) const {
  if (!visible_) return;
  painting::stroke(snapshot, placement_.frame, placement_.radius, kRingWidth, color_);
}

}  // namespace velmora::kit
