#include "shell/history/AddressClipboard.hpp"

#include <glib.h>

namespace velmora::history {

void copyAddress(const std::string& address, AddressClipboard& clipboard) {
  clipboard.clear();
  if (g_uri_is_valid(address.c_str(), G_URI_FLAGS_NONE, nullptr)) clipboard.writeUrl(address);
  clipboard.writeText(address);
}

}  // namespace velmora::history
