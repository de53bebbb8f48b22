#pragma once

#include <functional>

namespace velmora::memory {

// Whether a view that shows the rest offer holds it unchanged between samples: while the pointer is
// over it or one of its buttons has keyboard focus, never while it is hidden or leaving. The near-
// budget notice, the sidebar's rest-offer row and the memory panel's offer row each keep one and
// pass every change of the answer to `onHold`.
class OfferHold {
 public:
  std::function<void(bool holding)> onHold = [](bool) {};

  void setHovered(bool hovered);
  // A button gained or lost focus; the count never goes below 0.
  void focusChanged(bool gained);
  // The one button's focus, for a view with one button.
  void setFocused(bool focused);
  // Hidden or leaving: holds nothing.
  void setAway(bool away);
  // Moved out of its window: no pointer, no focus.
  void reset();
  // The view leaves (its window closes or it is dismissed): away, with no pointer and no focus.
  void leave();

  bool isHolding() const { return holding_; }
  bool isHovered() const { return hovered_; }

 private:
  void recompute();

  bool hovered_ = false;
  int focused_ = 0;
  bool away_ = false;
  bool holding_ = false;
};

}  // namespace velmora::memory
