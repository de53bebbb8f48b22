/*
 * Reads UTF-8 into scalar values and writes it back, and builds trimming, word joining and case
 * mapping on that. scalarAt is the one decoder, and its length moves each loop forward by at least
 * one byte. Trimming and lower-casing first try to work on the bytes themselves and fall back to
 * decoding the whole text, or to ICU, when the bytes are ill-formed or the mapping needs context.
 * Property questions go to ICU.
 */
#include "core/rules/text/Text.hpp"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cstring>
#include <optional>

#include "interface/wire/Utf8.hpp"

namespace velmora_core::text {

// Needs `at` inside the text. A length of 0 marks an ill-formed byte, which is read as U+FFFD and
// skipped alone, so the next byte gets its own chance to start a sequence. Otherwise the lead byte
// gives the high bits and each later byte six more: E2 82 AC is 0x2000 | 0x80 | 0x2C, U+20AC.
ScalarAt scalarAt(std::string_view utf8, std::size_t at) {
  const std::size_t n = velmora_interface::utf8::sequenceLength(utf8, at);
  // Through uint8_t first, since a signed char would spread its sign bit over the whole value.
  const auto b = [&](std::size_t i) { return static_cast<char32_t>(static_cast<std::uint8_t>(utf8[at + i])); };
  switch (n) {
    case 0:
      return {U'\uFFFD', 1};
    case 1:
      return {b(0), 1};
    case 2:
      return {((b(0) & 0x1F) << 6) | (b(1) & 0x3F), 2};
    case 3:
      return {((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F), 3};
    default:
      return {((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F), 4};
  }
}

std::u32string scalars(std::string_view utf8) {
  std::u32string out;
  // A scalar takes at least one byte, so this is enough for any text.
  out.reserve(utf8.size());
  for (std::size_t at = 0; at < utf8.size();) {
    const ScalarAt next = scalarAt(utf8, at);
    out.push_back(next.value);
    at += next.length;
  }
  return out;
}

// The value's size picks one to four bytes. U+00E9 takes two: 0xC0 | 3 is C3 and 0x80 | 0x29 is
// A9. Expects a scalar value; nothing here checks for surrogates.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

std::string toUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) appendUtf8(out, c);
  return out;
}

bool isWhiteSpace(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE); }

bool isAlphabetic(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC); }

bool isUppercase(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE); }

bool isNumeric(char32_t c) {
  const auto category = u_charType(static_cast<UChar32>(c));
  return category == U_DECIMAL_DIGIT_NUMBER || category == U_LETTER_NUMBER || category == U_OTHER_NUMBER;
}

bool isLetterOrDigitBeyondAscii(char32_t c) { return isAlphabetic(c) || isNumeric(c); }

std::u32string joinedWords(std::string_view utf8) {
  std::u32string joined;
  bool pendingSpace = false;
  for (char32_t c : scalars(utf8)) {
    if (isWhiteSpace(c)) {
      // Only remembered, and written before the next character that is not white space, so a space
      // never leads or trails.
      pendingSpace = !joined.empty();
      continue;
    }
    if (pendingSpace) joined.push_back(U' ');
    pendingSpace = false;
    joined.push_back(c);
  }
  return joined;
}

namespace {

// A half-open byte range. Text that is all white space gives begin == end == its size.
struct Kept {
  std::size_t begin;
  std::size_t end;
};

// The bytes left when well-formed text is trimmed; nothing for text with bytes that are not
// UTF-8, which trimming turns into U+FFFD.
std::optional<Kept> trimmedBytes(std::string_view utf8) {
  if (!velmora_interface::utf8::isValid(utf8)) return std::nullopt;
  // ASCII's White_Space characters are tab to carriage return, and space.
  const auto space = [&](std::size_t at) {
    const auto byte = static_cast<unsigned char>(utf8[at]);
    if (byte < 0x80) return byte == ' ' || (byte >= '\t' && byte <= '\r');
    return isWhiteSpace(scalarAt(utf8, at).value);
  };
  std::size_t begin = 0;
  while (begin < utf8.size() && space(begin)) begin += scalarAt(utf8, begin).length;
  std::size_t end = utf8.size();
  while (end > begin) {
    // Steps back over continuation bytes (10xxxxxx) to the lead byte, so that a whole character is
    // tested. This relies on the validity check above.
    std::size_t last = end - 1;
    while (last > begin && (static_cast<unsigned char>(utf8[last]) & 0xC0) == 0x80) --last;
    if (!space(last)) break;
    end = last;
  }
  return Kept{begin, end};
}

}  // namespace

void trimWhiteSpaceInPlace(std::string& utf8) {
  const auto kept = trimmedBytes(utf8);
  if (!kept) {
    utf8 = trimWhiteSpace(std::string_view(utf8));
    return;
  }
  // The tail goes first, as erasing the front would shift the offset of the end. For " ab " the
  // range is 1 to 3: " ab" is left, then "ab".
  utf8.erase(kept->end);
  utf8.erase(0, kept->begin);
}

std::string trimWhiteSpace(std::string_view utf8) {
  if (const auto kept = trimmedBytes(utf8)) return std::string(utf8.substr(kept->begin, kept->end - kept->begin));
  const std::u32string all = scalars(utf8);
  std::size_t begin = 0;
  std::size_t end = all.size();
  while (begin < end && isWhiteSpace(all[begin])) ++begin;
  while (end > begin && isWhiteSpace(all[end - 1])) --end;
  return toUtf8(std::u32string_view(all).substr(begin, end - begin));
}

namespace {

bool isAscii(std::string_view text) { return velmora_interface::utf8::pastAscii(text, 0) == text.size(); }

// Written without branches so that the compiler can do many bytes at once.
void lowerAsciiInPlace(char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    // The unsigned subtraction wraps, so one comparison tests both bounds: 'C' gives 2 and gains
    // 32, while '@' gives 255 and stays. Bytes from 0x80 up give at least 63 and stay too.
    bytes[i] = static_cast<char>(c + (static_cast<unsigned char>(c - 'A') < 26 ? 32 : 0));
  }
}

enum class Case { lower, upper };

// The full mapping through ICU, context included (a capital sigma's form depends on its neighbours).
std::string mapWithIcu(std::string_view utf8, Case to) {
  // Ill-formed bytes become U+FFFD first, so ICU only ever sees well-formed text.
  const std::string clean = toUtf8(scalars(utf8));
  icu::UnicodeString text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(clean.data(), static_cast<int32_t>(clean.size())));
  if (to == Case::lower) {
    text.toLower(icu::Locale::getRoot());
  } else {
    text.toUpper(icu::Locale::getRoot());
  }
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace

std::string toLower(std::string_view utf8) {
  // Without a language, the full lower-case mapping is the simple one character for character,
  // except for U+0130 (two characters) and the capital sigma (whose form depends on its
  // neighbours). Character by character is much faster than a round trip through ICU's strings,
  // and the command bar lower-cases every tab's title on each key press.
  if (isAscii(utf8)) return asciiLower(utf8);
  std::string out;
  out.reserve(utf8.size() + 8);
  for (std::size_t at = 0; at < utf8.size();) {
    std::size_t run = at;
    while (run < utf8.size() && static_cast<unsigned char>(utf8[run]) < 0x80) ++run;
    if (run > at) {
      const std::size_t from = out.size();
      out.append(utf8.substr(at, run - at));
      // The pointer is taken after the append, which may have moved the string's storage.
      lowerAsciiInPlace(out.data() + from, run - at);
      at = run;
      continue;
    }
    const ScalarAt next = scalarAt(utf8, at);
    // Drops what was built so far and maps the whole text again, because the sigma's form depends
    // on characters on both sides.
    if (next.value == U'\u03A3') return mapWithIcu(utf8, Case::lower);
    const auto lower = static_cast<char32_t>(u_tolower(static_cast<UChar32>(next.value)));
    // u_tolower returns a single character, so it cannot give this two-character mapping.
    if (next.value == U'\u0130') {
      out += "i\u0307";
    } else if (lower == next.value && next.value != U'\uFFFD') {
      // Unchanged characters keep their own bytes. U+FFFD is excluded because it may stand for an
      // ill-formed byte, which must not be copied through; appendUtf8 writes EF BF BD for it.
      out.append(utf8.substr(at, next.length));
    } else {
      appendUtf8(out, lower);
    }
    at += next.length;
  }
  return out;
}

std::string toUpper(std::string_view utf8) { return mapWithIcu(utf8, Case::upper); }

std::string asciiLower(std::string_view text) {
  std::string out(text);
  lowerAsciiInPlace(out.data(), out.size());
  return out;
}

bool asciiEqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i];
    char y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace velmora_core::text
