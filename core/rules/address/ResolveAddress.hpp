#pragma once

#include <string_view>

#include "interface/types/AddressRecords.hpp"

namespace velmora_core::address {

// Whether typed text is an address to load (with a scheme put in front when it has none) or
// words to search for.
velmora_interface::ResolvedAddress resolve_address(std::string_view input);

// A port of at least one ASCII digit with a value of at most 65535; leading zeros are fine.
bool is_valid_port(std::string_view port);

}  // namespace velmora_core::address
