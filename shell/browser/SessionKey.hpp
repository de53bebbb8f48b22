#pragma once

#include <string>

namespace velmora::browser {

// A new random identifier in upper-case canonical form, the key of a tab or folder in saved sessions.
std::string newSessionKey();

}  // namespace velmora::browser
