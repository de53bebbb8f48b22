#pragma once

#include <optional>

namespace velmora::window {

// Whether a window opens maximized.
enum class WindowState { normal, maximized };

// How a window opens: GTK 4 cannot place windows, so a size and a state only. Applied before the
// window first shows, so that a maximized window never shows at its own size first.
struct WindowPlacement {
  struct Size {
    int width = 0;
    int height = 0;
  };
  // The size it opens at, and that it takes again when it leaves the maximized state; none leaves
  // the window's own.
  std::optional<Size> size;
  WindowState state = WindowState::normal;
};

}  // namespace velmora::window
