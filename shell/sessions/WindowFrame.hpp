#pragma once

namespace velmora::sessions {

// A window's frame as a session records it: origin and size in the window system's units.
struct WindowFrame {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  friend bool operator==(const WindowFrame&, const WindowFrame&) = default;
};

}  // namespace velmora::sessions
