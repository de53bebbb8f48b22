#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace velmora_interface::utf8 {

// Length of the well-formed UTF-8 sequence starting at text[at], or 0 when the bytes there do
// not start one (overlong forms, surrogates and values above U+10FFFF are ill-formed).
inline std::size_t sequenceLength(std::string_view text, std::size_t at) {
  auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::size_t left = text.size() - at;
  const std::uint8_t b0 = byte(at);
  if (b0 < 0x80) return 1;
  auto cont = [&](std::size_t i) { return (byte(i) & 0xC0) == 0x80; };
  if (b0 >= 0xC2 && b0 <= 0xDF) return left >= 2 && cont(at + 1) ? 2 : 0;
  if (b0 >= 0xE0 && b0 <= 0xEF) {
    if (left < 3) return 0;
    const std::uint8_t b1 = byte(at + 1);
    const std::uint8_t lo = b0 == 0xE0 ? 0xA0 : 0x80;
    const std::uint8_t hi = b0 == 0xED ? 0x9F : 0xBF;
    return b1 >= lo && b1 <= hi && cont(at + 2) ? 3 : 0;
  }
  if (b0 >= 0xF0 && b0 <= 0xF4) {
    if (left < 4) return 0;
    const std::uint8_t b1 = byte(at + 1);
    const std::uint8_t lo = b0 == 0xF0 ? 0x90 : 0x80;
    const std::uint8_t hi = b0 == 0xF4 ? 0x8F : 0xBF;
    return b1 >= lo && b1 <= hi && cont(at + 2) && cont(at + 3) ? 4 : 0;
  }
  return 0;
}

// The first place at or after `at` that holds a byte beyond ASCII, or the text's size. Eight
// bytes at a time: most texts are mostly ASCII.
inline std::size_t pastAscii(std::string_view text, std::size_t at) {
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, 8);
    if ((word & 0x8080808080808080ULL) != 0) break;
  }
  while (at < text.size() && static_cast<std::uint8_t>(text[at]) < 0x80) ++at;
  return at;
}

inline bool isValid(std::string_view text) {
  for (std::size_t at = pastAscii(text, 0); at < text.size(); at = pastAscii(text, at)) {
    const std::size_t n = sequenceLength(text, at);
    if (n == 0) return false;
    at += n;
  }
  return true;
}

// Decodes leniently: every byte that does not start a well-formed sequence becomes one U+FFFD.
// Well-formed text, the usual case, is copied whole; runs between bad bytes are copied at once.
inline std::string lenient(std::string_view text) {
  std::string out;
  std::size_t run = 0;
  bool replaced = false;
  for (std::size_t at = pastAscii(text, 0); at < text.size(); at = pastAscii(text, at)) {
    const std::size_t n = sequenceLength(text, at);
    if (n != 0) {
      at += n;
      continue;
    }
    if (!replaced) out.reserve(text.size() + 2);
    replaced = true;
    out.append(text.substr(run, at - run));
    out += "\xEF\xBF\xBD";
    run = ++at;
  }
  if (!replaced) return std::string(text);
  out.append(text.substr(run));
  return out;
}

}  // namespace velmora_interface::utf8
