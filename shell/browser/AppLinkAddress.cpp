#include "shell/browser/AppLinkAddress.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>

namespace velmora::browser {

namespace {

std::string lowered(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

enum class Field { recipients, text, dropped };

Field fieldKind(std::string_view name) {
  const std::string lower = lowered(name);
  if (lower == "to" || lower == "cc" || lower == "bcc") return Field::recipients;
  if (lower == "subject" || lower == "body") return Field::text;
  return Field::dropped;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// One round of percent-decoding; a '%' not followed by two hex digits stays as it is.
std::string decoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hexValue(text[i + 1]);
      const int low = hexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// Every byte but the unreserved ones percent-encoded, so nothing in a value can end it or start
// another field.
std::string encoded(std::string_view text) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += c;
    } else {
      out += '%';
      out += hex[byte >> 4];
      out += hex[byte & 0xF];
    }
  }
  return out;
}

bool isLocalCharacter(unsigned char c) {
  // The characters of an address's local part, but those that could start a field or a parameter
  // once a mail program reads the address again: '?', '&', '=', ';' and '%'.
  static constexpr std::string_view allowed = ".!#$'*+/^_`{|}~-";
  return std::isalnum(c) || c >= 0x80 || allowed.find(static_cast<char>(c)) != std::string_view::npos;
}

bool isDomain(std::string_view domain) {
  if (domain.empty() || domain.size() > 255) return false;
  std::size_t label = 0;
  for (const char c : domain) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '.') {
      if (label == 0) return false;
      label = 0;
    } else if (std::isalnum(byte) || c == '-' || byte >= 0x80) {
      ++label;
    } else {
      return false;
    }
  }
  return label > 0;
}

// A recipient as a mail link may name one: local@domain, nothing more.
bool isRecipient(std::string_view address) {
  const auto at = address.rfind('@');
  if (at == std::string_view::npos || at == 0 || at > 64) return false;
  const std::string_view local = address.substr(0, at);
  return std::all_of(local.begin(), local.end(),
                     [](char c) { return isLocalCharacter(static_cast<unsigned char>(c)); }) &&
         isDomain(address.substr(at + 1));
}

// The valid recipients of a comma-separated list, decoded once and joined again; the rest dropped.
std::string recipients(std::string_view list) {
  const std::string text = decoded(list);
  std::string out;
  std::size_t start = 0;
  while (start <= text.size()) {
    const auto comma = std::min(text.find(',', start), text.size());
    std::string_view one = std::string_view(text).substr(start, comma - start);
    while (!one.empty() && one.front() == ' ') one.remove_prefix(1);
    while (!one.empty() && one.back() == ' ') one.remove_suffix(1);
    if (isRecipient(one)) {
      if (!out.empty()) out += ',';
      // Only the non-ASCII bytes of a valid address need encoding.
      for (const char c : one) {
        if (static_cast<unsigned char>(c) >= 0x80) {
          out += encoded(std::string_view(&c, 1));
        } else {
          out += c;
        }
      }
    }
    start = comma + 1;
  }
  return out;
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
  out += recipients(rest.substr(0, question));
  if (question == std::string_view::npos) return out;
  std::string_view query = rest.substr(question + 1);
  char separator = '?';
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view field = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    const auto equals = field.find('=');
    if (equals == std::string_view::npos) continue;
    const std::string_view name = field.substr(0, equals);
    const std::string_view value = field.substr(equals + 1);
    std::string kept;
    switch (fieldKind(name)) {
      case Field::recipients:
        kept = recipients(value);
        if (kept.empty()) continue;
        break;
      case Field::text:
        kept = encoded(decoded(value));
        break;
      case Field::dropped:
        continue;
    }
    out += separator;
    out += name;
    out += '=';
    out += kept;
    separator = '&';
  }
  return out;
}

}  // namespace velmora::browser
