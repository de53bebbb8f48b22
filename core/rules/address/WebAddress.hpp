#pragma once

#include <optional>
#include <string_view>

namespace velmora_core::address {

// An http or https address taken apart. The views point into the text that was split.
struct WebAddressParts {
  std::string_view scheme;  // "http://" or "https://", always lower case
  std::string_view host;    // after the authority's last "@", port attached
  std::string_view rest;    // empty or beginning with "/", "?" or "#"
};

// Nothing for other schemes and for an address without a host.
std::optional<WebAddressParts> split_web_address(std::string_view text);

// Four dot-separated parts of one to three ASCII digits, each at most 255.
bool is_ipv4_address(std::string_view host);

// Where the host part of an address ends: at its first "/", "?" or "#", else at the end.
std::size_t end_of_authority(std::string_view text);

}  // namespace velmora_core::address
