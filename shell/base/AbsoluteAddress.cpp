#include "shell/base/AbsoluteAddress.hpp"

#include <glib.h>

#include <algorithm>
#include <string>

namespace velmora::base {

bool isAbsoluteAddress(std::string_view text) {
  if (text.empty()) return false;
  // GLib's parser lets some blanks and control characters through; an address never holds them.
  if (std::any_of(text.begin(), text.end(), [](unsigned char c) { return c <= 0x20 || c == 0x7f; })) return false;
  return g_uri_is_valid(std::string(text).c_str(), G_URI_FLAGS_ENCODED, nullptr);
}

}  // namespace velmora::base
