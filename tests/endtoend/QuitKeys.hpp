#pragma once

namespace velmora {

// Ctrl+Q pressed on the real keyboard of the test display, with the pointer over the middle of
// where a new window opens; false without a display.
bool pressQuitKeys();

// Ctrl+= (zoom in) pressed the same way.
bool pressZoomInKeys();

// One key (an X key symbol such as XK_Return) pressed the same way, without a modifier.
bool pressKeyOverNewWindow(unsigned long keySymbol);

// One key pressed the same way with Ctrl held (XK_r: Ctrl+R).
bool pressControlKeyOverNewWindow(unsigned long keySymbol);

}  // namespace velmora
