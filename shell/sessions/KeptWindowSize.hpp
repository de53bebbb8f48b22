#pragma once

#include "shell/sessions/FirstWindows.hpp"

namespace velmora::sessions {

// How a window is shown at the moment its session record is made.
enum class WindowShowing { normal, maximized, fullScreen };

// The size a session keeps for a window: its own size when shown normally; while it is maximized or
// in full screen, the size it had before (GTK remembers it as the window's default size), so the
// next launch does not bring it back at the size of the screen. A remembered size that is not
// positive falls back to the size shown.
WindowSize keptWindowSize(WindowSize shown, WindowSize beforeFilling, WindowShowing showing);

}  // namespace velmora::sessions
