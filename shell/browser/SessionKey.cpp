/*
 * Turns a random GLib UUID into an upper-case string; the unique_ptr frees GLib's buffer with
 * g_free.
 */
#include "shell/browser/SessionKey.hpp"

#include <glib.h>

#include <memory>

namespace velmora::browser {

std::string newSessionKey() {
  std::unique_ptr<char, decltype(&g_free)> text(g_uuid_string_random(), &g_free);
  std::string key(text.get());
  for (char& c : key) c = g_ascii_toupper(c);
  return key;
}

}  // namespace velmora::browser
