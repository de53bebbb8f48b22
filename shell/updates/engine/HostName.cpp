#include "shell/updates/engine/HostName.hpp"

#include <gio/gio.h>

#include <string>

namespace velmora::updates {

bool isHostName(std::string_view host) {
  if (host.empty() || host.size() > longestHost) return false;
  bool plain = true;
  for (char c : host)
    if (!g_ascii_isalnum(c) && c != '-' && c != '.') plain = false;
  if (plain) return host.front() != '.' && host.front() != '-';
  // An IPv6 address, which the parser hands over without its brackets. GLib takes any text after
  // a "%" as the address's zone, so only the characters of the address itself are let through.
  for (char c : host)
    if (!g_ascii_isxdigit(c) && c != ':' && c != '.') return false;
  return g_hostname_is_ip_address(std::string(host).c_str());
}

}  // namespace velmora::updates
