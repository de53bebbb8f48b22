#pragma once

namespace velmora::sessions {

// A window's frame as a session records it: origin and size in the window system's units.
struct WindowFrame {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  // The window is maximized; the size is the one it had before.
  bool maximized = false;
  friend bool operator==(const WindowFrame&, const WindowFrame&) = default;
};

}  // namespace velmora::sessions
