#pragma once

#include <array>
#include <optional>
#include <string>

namespace velmora {

// Whether a top-level window with this title is mapped on the test display.
bool windowShown(const std::string& title);
// Whether a top-level window whose title holds this part is mapped: for titles that are not plain
// ASCII, which the window system may hold in another encoding.
bool windowShownWith(const std::string& part);

// Puts the pointer over the middle of the mapped top-level window with this title, so that keys
// reach it; false when there is none.
[[nodiscard]] bool pointAtWindow(const std::string& title);

// Puts the pointer at a point of the screen; false without a display.
[[nodiscard]] bool pointAt(int x, int y);

// Whether keys pressed now reach the mapped top-level window with this title: the display's keyboard
// is given to it, or follows the pointer and the pointer is over it.
bool takesKeys(const std::string& title);
// Whether keys pressed now reach a mapped top-level window, whichever it is.
bool aWindowTakesKeys();

// The colour of one point of the mapped top-level window with this title, in the window's own
// coordinates, as the display shows it: red, green and blue. None without such a window.
std::optional<std::array<unsigned char, 3>> windowPixel(const std::string& title, int x, int y);

// A modifier held down around a key.
enum class Held { nothing, control };

// Presses and lets go of one key (an X key symbol such as XK_Escape) on the test display, the
// pointer staying where it is.
[[nodiscard]] bool pressKey(unsigned long keySymbol, Held held = Held::nothing);

}  // namespace velmora
