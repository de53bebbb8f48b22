#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/import/json/JsonDocument.hpp"

namespace velmora_import::json {

// The version test of a JSON document's top-level "version" member: nothing when it is the
// whole number `expected`, otherwise the message "no version", "version N", "version isn't a
// number", "version isn't a whole number" or the JSON failure wording.
std::optional<std::string> check_version(std::string_view bytes, std::uint64_t expected);

// The same test on a document already read (the readers read their input once).
std::optional<std::string> check_version(const Document& document, std::uint64_t expected);

}  // namespace velmora_import::json
