#pragma once

#include <string>
#include <string_view>

#include "interface/wire/DecodeError.hpp"

namespace velmora_core::exporting {

// The core's wording of a decoding failure.
std::string decodeFailureText(const velmora_interface::DecodeError& error);

// "Failed to convert arg '<name>':\n<text>", the name in snake case.
std::string argumentFailureText(std::string_view argLabel, std::string_view text);

// onlySecureContent -> only_secure_content
std::string snakeCase(std::string_view label);

}  // namespace velmora_core::exporting
