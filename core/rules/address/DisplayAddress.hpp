#pragma once

#include <string_view>

#include "interface/types/AddressRecords.hpp"

namespace velmora_core::address {

// What the address field shows for a page's address: a security mark, the host and the rest.
velmora_interface::AddressParts display_address(std::string_view url, bool provisional, bool onlySecureContent);

}  // namespace velmora_core::address
