#pragma once

#include <string>

namespace velmora::commandbar::testing {

// Types ASCII text key by key through the X server, with Shift for the characters that need it on
// the test keyboard.
void typeText(const std::string& text);

}  // namespace velmora::commandbar::testing
