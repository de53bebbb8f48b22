#pragma once

#include <string>

namespace velmora {

// Whether a top-level window with this title is mapped on the test display.
bool windowShown(const std::string& title);

// Puts the pointer over the middle of the mapped top-level window with this title, so that keys
// reach it; false when there is none.
bool pointAtWindow(const std::string& title);

// Presses and lets go of one key (an X key symbol such as XK_Escape) on the test display.
bool pressKey(unsigned long keySymbol);

}  // namespace velmora
