/*
 * Parses, lower-cases and classifies address text, keeping no state.
 */
#include "shell/pages/PageAddressText.hpp"

#include <glib.h>

#include <algorithm>

namespace velmora::pages {

std::optional<browser::Url> parsedAddress(const char* text) {
  if (text == nullptr || *text == '\0') return std::nullopt;
  return browser::Url::parse(text);
}

std::string lowerAscii(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return g_ascii_tolower(c); });
  return text;
}

bool isWebAddress(std::string_view address) {
  return address.starts_with("http://") || address.starts_with("https://");
}

}  // namespace velmora::pages
