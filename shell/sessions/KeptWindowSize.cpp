/*
 * Chooses between a window's shown size and the one it had before it filled the screen.
 */
#include "shell/sessions/KeptWindowSize.hpp"

namespace velmora::sessions {

WindowSize keptWindowSize(WindowSize shown, WindowSize beforeFilling, WindowShowing showing) {
  if (showing == WindowShowing::normal) return shown;
  if (beforeFilling.width <= 0 || beforeFilling.height <= 0) return shown;
  return beforeFilling;
}

}  // namespace velmora::sessions
