/*
 * Builds the text key that identifies a site and splits such a key into its parts again. Building
 * normalizes letter case, brackets and default ports, so equal sites give equal keys. Splitting
 * accepts any text and changes nothing in it: brackets stay on the host and a port that cannot be
 * read becomes none.
 */
#include "core/rules/permissions/SiteKey.hpp"

#include <fmt/format.h>

#include "core/rules/text/Text.hpp"

namespace velmora_core::permissions {

namespace {

bool isDefaultPort(std::string_view scheme, std::uint16_t port) {
  // Port 0 stands for no port given, whatever the scheme.
  if (port == 0) return true;
  if (scheme == "https") return port == 443;
  if (scheme == "http") return port == 80;
  return false;
}

// One or more ASCII digits, optionally after a single "+", with a value of at most 65535.
std::optional<std::uint16_t> portNumber(std::string_view text) {
  if (text.starts_with('+')) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Checked after each digit, so the value stays at or below 655359 and cannot overflow 32 bits
    // however long the text is.
    if (value > 65535) return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

}  // namespace

std::string site_key(std::string_view scheme, std::string_view host, std::uint16_t port) {
  std::string key = text::asciiLower(scheme);
  // Needs the lower-cased scheme alone, so it is worked out before "://" is added to the key.
  const bool written = !isDefaultPort(key, port);
  key += "://";
  std::string lowHost = text::asciiLower(host);
  if (!lowHost.empty() && lowHost.find(':') != std::string::npos && !lowHost.starts_with('[')) {
    key += '[';
    key += lowHost;
    key += ']';
  } else {
    key += lowHost;
  }
  if (written) key += fmt::format(":{}", port);
  return key;
}

SiteParts site_parts(std::string_view text) {
  const std::size_t mark = text.find("://");
  if (mark == std::string_view::npos) return SiteParts{{}, text, std::nullopt};
  const std::string_view scheme = text.substr(0, mark);
  const std::string_view rest = text.substr(mark + 3);
  const std::size_t colon = rest.rfind(':');
  if (colon == std::string_view::npos || rest.find(']', colon) != std::string_view::npos) {
    return SiteParts{scheme, rest, std::nullopt};
  }
  return SiteParts{scheme, rest.substr(0, colon), portNumber(rest.substr(colon + 1))};
}

}  // namespace velmora_core::permissions
