#include "shell/updates/DisplayVersion.hpp"

#include <glib.h>

namespace velmora::updates {

bool isShowableVersion(std::string_view text) {
  if (text.empty() || text.size() > longestShownVersion) return false;
  for (char c : text) {
    const bool allowed = g_ascii_isalnum(c) || c == '.' || c == ' ' || c == '-' || c == '+' || c == '(' || c == ')';
    if (!allowed) return false;
  }
  return true;
}

}  // namespace velmora::updates
