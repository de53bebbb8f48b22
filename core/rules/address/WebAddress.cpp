/*
 * Takes http and https addresses apart by slicing the caller's text, and recognises dotted IPv4
 * hosts. A split matches the scheme, cuts what follows at the end of the authority and then drops
 * any user information, each step working on what the one before left. The host and rest are not
 * copied, so the split text must outlive them.
 */
#include "core/rules/address/WebAddress.hpp"

#include "core/rules/text/Text.hpp"

namespace velmora_core::address {

namespace {

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && text::asciiEqualIgnoringCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

std::size_t end_of_authority(std::string_view text) {
  const std::size_t end = text.find_first_of("/?#");
  return end == std::string_view::npos ? text.size() : end;
}

std::optional<WebAddressParts> split_web_address(std::string_view text) {
  std::string_view scheme;
  if (startsWithIgnoringCase(text, "https://")) {
    scheme = "https://";
  } else if (startsWithIgnoringCase(text, "http://")) {
    scheme = "http://";
  } else {
    return std::nullopt;
  }
  const std::string_view afterScheme = text.substr(scheme.size());
  const std::size_t authorityEnd = end_of_authority(afterScheme);
  std::string_view host = afterScheme.substr(0, authorityEnd);
  if (const auto at = host.rfind('@'); at != std::string_view::npos) host.remove_prefix(at + 1);
  if (host.empty()) return std::nullopt;
  return WebAddressParts{scheme, host, afterScheme.substr(authorityEnd)};
}

bool is_ipv4_address(std::string_view host) {
  int parts = 0;
  std::size_t begin = 0;
  while (true) {
    const std::size_t dot = host.find('.', begin);
    const std::string_view part =
        host.substr(begin, dot == std::string_view::npos ? std::string_view::npos : dot - begin);
    // Refuses "1..2.3" and a trailing dot, and holds value to 999 at most, so the sum below can't
    // overflow.
    if (part.empty() || part.size() > 3) return false;
    int value = 0;
    for (char c : part) {
      if (c < '0' || c > '9') return false;
      value = value * 10 + (c - '0');
    }
    if (value > 255) return false;
    ++parts;
    if (dot == std::string_view::npos) break;
    begin = dot + 1;
  }
  return parts == 4;
}

}  // namespace velmora_core::address
