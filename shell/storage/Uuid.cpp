/*
 * Converts between 16 bytes and their 36-character hexadecimal text, two digits to a byte, first
 * digit high. Parsing takes either letter case and writing gives upper case, so text that went
 * through both may differ from its input in case.
 */
#include "shell/storage/Uuid.hpp"

namespace velmora {

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isDashPlace(std::size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

}  // namespace

std::optional<Uuid> Uuid::parse(std::string_view text) {
  if (text.size() != 36) return std::nullopt;
  Uuid uuid;
  std::size_t byte = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (isDashPlace(i)) {
      if (text[i] != '-') return std::nullopt;
      ++i;
      continue;
    }
    // Reading `i + 1` stays in bounds: after the last dash, pairs start at 24 and end at 34. "7f"
    // gives 7 * 16 + 15 = 127.
    int high = hexValue(text[i]);
    int low = hexValue(text[i + 1]);
    if (high < 0 || low < 0 || isDashPlace(i + 1)) return std::nullopt;
    uuid.bytes_[byte++] = static_cast<std::uint8_t>(high * 16 + low);
    i += 2;
  }
  return uuid;
}

std::string Uuid::text() const {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(36);
  for (std::size_t i = 0; i < bytes_.size(); ++i) {
    // Dashes before these bytes land at characters 8, 13, 18 and 23, where `parse` expects them.
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(digits[bytes_[i] >> 4]);
    out.push_back(digits[bytes_[i] & 0xf]);
  }
  return out;
}

}  // namespace velmora
