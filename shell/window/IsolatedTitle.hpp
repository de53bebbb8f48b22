#pragma once

#include <string>
#include <string_view>

namespace velmora::window {

// A page's title as the window's title: wrapped in a first-strong isolate (U+2068 … U+2069), so a
// right-to-left override or embedding in the page's title cannot run on into what the desktop
// shows beside it (the program's name, other windows' titles). An isolate end the title did not
// open is dropped, and isolates it left open are closed, so the outer isolate holds. A title that
// is one first-strong isolate whole already is kept as it is.
std::string isolatedTitle(std::string_view title);

}  // namespace velmora::window
