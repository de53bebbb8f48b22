/*
 * Splits a page address into host and rest and chooses its security mark. Text that
 * split_web_address cannot split is returned whole in the host's place, unmarked. Otherwise a
 * provisional page stays unmarked, https depends on onlySecureContent, and plain http is judged by
 * plainHttpSecurity from the host.
 */
#include "core/rules/address/DisplayAddress.hpp"

#include <string>

#include "core/rules/address/WebAddress.hpp"
#include "core/rules/text/Text.hpp"

namespace velmora_core::address {

namespace vi = velmora_interface;

namespace {

// Plain http is still unmarked for the machine itself: loopback names and addresses.
vi::AddressSecurity plainHttpSecurity(std::string_view host) {
  // A bracketed host contains colons itself, so it cannot be cut at the first one as below:
  // "[::1]:8080" yields "::1".
  if (host.starts_with('[')) {
    const std::size_t close = host.find(']', 1);
    if (close == std::string_view::npos) return vi::AddressSecurity::notSecure;
    return host.substr(1, close - 1) == "::1" ? vi::AddressSecurity::unmarked : vi::AddressSecurity::notSecure;
  }
  const std::string name = text::asciiLower(host.substr(0, host.find(':')));
  const std::string_view view = name;
  // The address check is needed because a name such as "127.example.com" also starts with "127.".
  if (view == "localhost" || view.ends_with(".localhost") || (is_ipv4_address(view) && view.starts_with("127."))) {
    return vi::AddressSecurity::unmarked;
  }
  return vi::AddressSecurity::notSecure;
}

}  // namespace

vi::AddressParts display_address(std::string_view url, bool provisional, bool onlySecureContent) {
  const auto parts = split_web_address(url);
  if (!parts) return {vi::AddressSecurity::unmarked, std::string(url), {}};
  std::string_view rest = parts->rest == "/" ? std::string_view{} : parts->rest;
  vi::AddressSecurity security = vi::AddressSecurity::unmarked;
  if (provisional) {
    security = vi::AddressSecurity::unmarked;
  } else if (parts->scheme == "https://") {
    security = onlySecureContent ? vi::AddressSecurity::secure : vi::AddressSecurity::unmarked;
  } else {
    security = plainHttpSecurity(parts->host);
  }
  // A page that is not secure shows only its host.
  if (security == vi::AddressSecurity::notSecure) rest = {};
  return {security, std::string(parts->host), std::string(rest)};
}

}  // namespace velmora_core::address
