/*
 * Decides whether typed text can be loaded as an address. resolve_address trims it, accepts the
 * kept schemes as they are, and otherwise tests the part before the path as a bracketed host,
 * localhost, an IPv4 address or a dotted name. The order matters, because each test relies on the
 * earlier ones having ruled out their cases. Loopback names, IPv4 and bracketed hosts get http,
 * other names https.
 */
#include "core/rules/address/ResolveAddress.hpp"

#include <array>
#include <string>

#include "core/rules/address/WebAddress.hpp"
#include "core/rules/text/Text.hpp"

namespace velmora_core::address {

namespace vi = velmora_interface;

namespace {

// Prefixes taken as complete addresses; "velmora://" is the browser's own pages.
constexpr std::array<std::string_view, 3> keptSchemes{"http://", "https://", "velmora://"};

vi::ResolvedAddress notAnAddress() { return {vi::ResolvedAddress::NotAnAddress{}}; }

vi::ResolvedAddress load(std::string url) { return {vi::ResolvedAddress::Load{std::move(url)}}; }

vi::ResolvedAddress withScheme(std::string_view scheme, std::string_view text) {
  std::string url(scheme);
  url += text;
  return load(std::move(url));
}

bool containsWhiteSpace(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    // Advances by whole characters, so that white space outside ASCII is found too.
    const text::ScalarAt next = text::scalarAt(text, at);
    if (text::isWhiteSpace(next.value)) return true;
    at += next.length;
  }
  return false;
}

bool isHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The text between "[" and "]" of a bracketed host: at least one ":" and only hex digits, "." and ":".
bool isBracketedHost(std::string_view inside) {
  if (inside.find(':') == std::string_view::npos) return false;
  for (char c : inside) {
    if (!isHexDigit(c) && c != '.' && c != ':') return false;
  }
  return true;
}

bool isHostLabel(std::string_view label) {
  // The limit of 63 counts bytes, not characters. Refusing an empty label also rejects "a..b" and
  // a name that ends in a dot.
  if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-') return false;
  for (std::size_t at = 0; at < label.size();) {
    const text::ScalarAt next = text::scalarAt(label, at);
    if (next.value != U'-' && !text::isLetterOrDigit(next.value)) return false;
    at += next.length;
  }
  return true;
}

// The last label names a top-level domain: at least two characters, letters only.
bool isTopLevelLabel(std::string_view label) {
  std::size_t characters = 0;
  for (std::size_t at = 0; at < label.size();) {
    const text::ScalarAt next = text::scalarAt(label, at);
    if (!text::isAlphabetic(next.value)) return false;
    ++characters;
    at += next.length;
  }
  return characters >= 2;
}

vi::ResolvedAddress resolveBracketed(std::string_view text, std::string_view hostPart) {
  const std::size_t close = hostPart.find(']', 1);
  if (close == std::string_view::npos) return notAnAddress();
  if (!isBracketedHost(hostPart.substr(1, close - 1))) return notAnAddress();
  if (close + 1 == hostPart.size()) return withScheme("http://", text);
  // For "[::1]:8080" the bracket closes at 4, the colon is at 5 and the port starts at 6. A colon
  // with nothing after it fails as an empty port.
  if (hostPart[close + 1] != ':' || !is_valid_port(hostPart.substr(close + 2))) return notAnAddress();
  return withScheme("http://", text);
}

}  // namespace

bool is_valid_port(std::string_view port) {
  if (port.empty()) return false;
  std::uint32_t value = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<std::uint32_t>(c - '0');
    // Checking after each digit keeps the value from overflowing however long the text is: it
    // never exceeds 655359 before the return.
    if (value > 65535) return false;
  }
  return true;
}

vi::ResolvedAddress resolve_address(std::string_view input) {
  const std::string trimmed = text::trimWhiteSpace(input);
  const std::string_view text = trimmed;
  if (text.empty() || containsWhiteSpace(text)) return notAnAddress();

  for (const std::string_view scheme : keptSchemes) {
    if (text.size() >= scheme.size() && text::asciiEqualIgnoringCase(text.substr(0, scheme.size()), scheme)) {
      // A scheme with nothing behind it is no address.
      if (text.size() == scheme.size()) return notAnAddress();
      return load(std::string(text));
    }
  }

  const std::string_view hostPart = text.substr(0, end_of_authority(text));
  if (hostPart.starts_with('[')) return resolveBracketed(text, hostPart);

  std::string_view rawHost = hostPart;
  if (const auto colon = hostPart.find(':'); colon != std::string_view::npos) {
    if (!is_valid_port(hostPart.substr(colon + 1))) return notAnAddress();
    rawHost = hostPart.substr(0, colon);
  }
  // The lower-case copy serves the comparisons only. The address returned is built from the text
  // as typed, with its port and path.
  const std::string host = text::asciiLower(rawHost);
  // Must come before the label checks, which would refuse both: localhost has a single label, and
  // the last label of an IPv4 address is digits.
  if (host == "localhost" || is_ipv4_address(host)) return withScheme("http://", text);

  const std::string_view hostView = host;
  std::size_t labels = 0;
  std::string_view lastLabel;
  for (std::size_t begin = 0;;) {
    const std::size_t dot = hostView.find('.', begin);
    // For "news.example.com" the loop counts three labels and leaves "com" in lastLabel for the
    // check below.
    lastLabel = hostView.substr(begin, dot == std::string_view::npos ? std::string_view::npos : dot - begin);
    if (!isHostLabel(lastLabel)) return notAnAddress();
    ++labels;
    if (dot == std::string_view::npos) break;
    begin = dot + 1;
  }
  // A single word such as "hello" has one label and so is not taken as an address.
  if (labels < 2 || !isTopLevelLabel(lastLabel)) return notAnAddress();
  if (hostView.ends_with(".localhost")) return withScheme("http://", text);
  return withScheme("https://", text);
}

}  // namespace velmora_core::address
