#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The key under which a site's answers and zoom level are remembered: "scheme://host[:port]".
namespace velmora_core::permissions {

// Scheme and host ASCII-lower-cased, an IPv6 host in brackets, the port only when it is not the
// scheme's default (443 for https, 80 for http, none otherwise) and not 0.
std::string site_key(std::string_view scheme, std::string_view host, std::uint16_t port);

// The three pieces of a site key, used to order saved answers. The views point into the text.
struct SiteParts {
  std::string_view scheme;
  std::string_view host;
  std::optional<std::uint16_t> port;
};

// Any text has parts: without "://" the whole text is the host.
SiteParts site_parts(std::string_view text);

}  // namespace velmora_core::permissions
