#include "shell/browser/AppLinkAddress.hpp"

#include <algorithm>
#include <array>
#include <cctype>

namespace velmora::browser {

namespace {

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool isKeptField(std::string_view name) {
  static constexpr std::array<std::string_view, 5> kept{"to", "cc", "bcc", "subject", "body"};
  const std::string lower = lowered(name);
  return std::find(kept.begin(), kept.end(), lower) != kept.end();
}

}  // namespace

std::string appLinkAddress(std::string_view address) {
  constexpr std::string_view scheme = "mailto:";
  if (address.size() < scheme.size() || lowered(address.substr(0, scheme.size())) != scheme) {
    return std::string(address);
  }
  std::string_view rest = address.substr(scheme.size());
  // A fragment means nothing to a mail program.
  rest = rest.substr(0, rest.find('#'));
  const auto question = rest.find('?');
  std::string out = "mailto:";
  out += rest.substr(0, question);
  if (question == std::string_view::npos) return out;
  std::string_view query = rest.substr(question + 1);
  char separator = '?';
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view field = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    const auto equals = field.find('=');
    if (equals == std::string_view::npos || !isKeptField(field.substr(0, equals))) continue;
    out += separator;
    out += field;
    separator = '&';
  }
  return out;
}

}  // namespace velmora::browser
