#pragma once

#include <optional>
#include <string>

#include "shell/browser/Url.hpp"

namespace velmora::pages {

// An address as a web view reports it: none for a missing or empty one.
std::optional<browser::Url> parsedAddress(const char* text);
// The text with ASCII letters lowered, as schemes and hosts compare.
std::string lowerAscii(std::string text);

}  // namespace velmora::pages
