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

}  // namespace velmora::pages
