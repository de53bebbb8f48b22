#pragma once

#include <optional>

namespace velmora::pages {

// How a page's full screen stands once the engine and the window have been still for a moment.
struct FullScreenStanding {
  // The page's own word: its document has an element in full screen.
  bool pageIn = false;
  // What the tab was last told.
  bool told = false;
  // The engine said it entered and has not said it left.
  bool engineIn = false;
  // The window is full screen now, and was before the page entered (the user's choice).
  bool windowFull = false;
  bool windowWasFull = false;
};

// What follows from it.
struct FullScreenSettling {
  // What the tab is told now, when it was told otherwise.
  std::optional<bool> tell;
  // The window leaves the full screen the page put it in.
  bool windowLeaves = false;
  // The window's full screen need not be followed any more.
  bool stopFollowing = false;

  friend bool operator==(const FullScreenSettling&, const FullScreenSettling&) = default;
};

// The page's word decides. With nothing in full screen, a window the page made full screen
// leaves it (the engine is stuck between stages); while the engine is still on its way in and the
// window not yet full screen, the window is left to the window manager and still followed.
FullScreenSettling settleFullScreen(const FullScreenStanding& standing);

}  // namespace velmora::pages
