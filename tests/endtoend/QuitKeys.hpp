#pragma once

namespace velmora {

// Ctrl+Q pressed on the real keyboard of the test display, with the pointer over the middle of
// where a new window opens; false without a display.
[[nodiscard]] bool pressQuitKeys();

// Whether a key pressed the same way now reaches a window: the pointer goes to that place, and a
// window there, or one given the keyboard, takes it.
bool newWindowTakesKeys();

// Ctrl+= (zoom in) pressed the same way.
[[nodiscard]] bool pressZoomInKeys();

// One key (an X key symbol such as XK_Return) pressed the same way, without a modifier.
[[nodiscard]] bool pressKeyOverNewWindow(unsigned long keySymbol);

// One key pressed the same way with Ctrl held (XK_r: Ctrl+R).
[[nodiscard]] bool pressControlKeyOverNewWindow(unsigned long keySymbol);

}  // namespace velmora
