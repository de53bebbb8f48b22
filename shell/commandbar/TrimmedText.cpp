#include "shell/commandbar/TrimmedText.hpp"

#include <glib.h>

namespace velmora::commandbar {

namespace {

bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// U+0085 is a line break as well, though GLib does not count it as a space.
bool isSpace(gunichar c) { return g_unichar_isspace(c) || c == 0x85; }

}  // namespace

std::string trimmedText(std::string_view text) {
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) {
    while (!text.empty() && isAsciiSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isAsciiSpace(text.back())) text.remove_suffix(1);
    return std::string(text);
  }
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  while (begin < end && isSpace(g_utf8_get_char(begin))) begin = g_utf8_next_char(begin);
  while (end > begin) {
    const char* last = g_utf8_find_prev_char(begin, end);
    if (!last || !isSpace(g_utf8_get_char(last))) break;
    end = last;
  }
  return std::string(begin, end);
}

}  // namespace velmora::commandbar
