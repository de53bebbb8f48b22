#include "core/rules/command_bar/Site.hpp"

#include "core/rules/address/WebAddress.hpp"
#include "core/rules/text/Text.hpp"

namespace velmora_core::command_bar {

namespace {

// The host of an http or https address with a leading "www." dropped; nothing for other addresses.
std::optional<std::string_view> hostWithoutWww(std::string_view url) {
  const auto parts = address::split_web_address(url);
  if (!parts) return std::nullopt;
  std::string_view host = parts->host;
  if (host.size() >= 4 && text::asciiEqualIgnoringCase(host.substr(0, 4), "www.")) host.remove_prefix(4);
  return host;
}

}  // namespace

std::optional<std::string> site_of(std::string_view url) {
  const auto host = hostWithoutWww(url);
  if (!host || host->empty()) return std::nullopt;
  return text::asciiLower(*host);
}

bool is_same_site(std::string_view site, std::string_view url) {
  const auto host = hostWithoutWww(url);
  return host && !host->empty() && text::asciiEqualIgnoringCase(*host, site);
}

bool command_bar_has_site(std::string_view url) {
  const auto host = hostWithoutWww(url);
  return host && !host->empty();
}

}  // namespace velmora_core::command_bar
