/*
 * Each setter changes its part of the state and leaves the answer to `recompute`, which calls
 * `onHold` only when the answer differs from the last.
 */
#include "shell/memory/OfferHold.hpp"

#include <algorithm>

namespace velmora::memory {

void OfferHold::setHovered(bool hovered) {
  hovered_ = hovered;
  recompute();
}

void OfferHold::focusChanged(bool gained) {
  // A loss at 0 stays 0, so the next gain still counts as 1.
  focused_ = std::max(0, focused_ + (gained ? 1 : -1));
  recompute();
}

void OfferHold::setFocused(bool focused) {
  focused_ = focused ? 1 : 0;
  recompute();
}

void OfferHold::setAway(bool away) {
  away_ = away;
  recompute();
}

void OfferHold::reset() {
  hovered_ = false;
  focused_ = 0;
  recompute();
}

void OfferHold::leave() {
  away_ = true;
  hovered_ = false;
  focused_ = 0;
  recompute();
}

void OfferHold::recompute() {
  const bool next = !away_ && (hovered_ || focused_ > 0);
  if (next == holding_) return;
  holding_ = next;
  onHold(holding_);
}

}  // namespace velmora::memory
