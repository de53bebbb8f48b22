#pragma once

#include <cstddef>
#include <string_view>

namespace velmora::updates {

// The longest host name a name server knows.
inline constexpr std::size_t longestHost = 253;

// Whether a host, as an address parser decoded it, is one a connection can be made to: an IP
// address without a zone ("%eth0"), or a name of ASCII letters, digits, "-" and "." of at most
// `longestHost` characters.
// A percent-encoded host decodes to any bytes at all (a line break, an escape sequence, an
// invisible character), which would then reach the resolver, its errors and the log.
bool isHostName(std::string_view host);

}  // namespace velmora::updates
