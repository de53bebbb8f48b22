#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "shell/browser/Url.hpp"

namespace velmora::pages {

// An address as a web view reports it: none for a missing or empty one.
std::optional<browser::Url> parsedAddress(const char* text);
// The text with ASCII letters lowered, as schemes and hosts compare.
std::string lowerAscii(std::string text);
// Whether the text is an http or https address.
bool isWebAddress(std::string_view address);

}  // namespace velmora::pages
