/*
 * Parses the text and passes the address on only when its scheme is listed, so "HTTPS" passes as
 * "https" while "javascript" or unparsable text gives none.
 */
#include "shell/app/RecentPageAddress.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace velmora::app {

std::optional<browser::Url> recentPageAddress(std::string_view text) {
  static constexpr std::array<std::string_view, 4> navigable{"http", "https", "file", "velmora"};
  auto url = browser::Url::parse(text);
  if (!url) return std::nullopt;
  std::string scheme = url->scheme();
  // The unsigned char parameter matters: std::tolower is undefined for negative values.
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (std::find(navigable.begin(), navigable.end(), scheme) == navigable.end()) return std::nullopt;
  return url;
}

}  // namespace velmora::app
