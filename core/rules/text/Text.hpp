#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The core's text rules. Texts are UTF-8; a byte that does not start a well-formed sequence is
// read as one U+FFFD, so no rule ever reads past the end of its input whatever the bytes are.
namespace velmora_core::text {

// The Unicode scalar values of a text.
std::u32string scalars(std::string_view utf8);

// One scalar value read at a byte position, with the number of bytes it takes (at least 1).
struct ScalarAt {
  char32_t value;
  std::size_t length;
};
ScalarAt scalarAt(std::string_view utf8, std::size_t at);

// Appends one scalar value as UTF-8.
void appendUtf8(std::string& out, char32_t scalar);
std::string toUtf8(std::u32string_view scalars);

// Unicode properties.
bool isWhiteSpace(char32_t c);  // White_Space
bool isAlphabetic(char32_t c);  // Alphabetic
bool isUppercase(char32_t c);   // Uppercase
// The C0 and C1 controls, U+0000 to U+001F and U+007F to U+009F.
inline bool isControl(char32_t c) { return c <= 0x1F || (c >= 0x7F && c <= 0x9F); }
// The embeddings, overrides (U+202A–U+202E) and isolates (U+2066–U+2069) that reorder the text around them.
inline bool isBidiControl(char32_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }
bool isNumeric(char32_t c);  // general categories Nd, Nl and No
// A letter or digit of the word rules: Alphabetic or numeric. ASCII answers without a property
// lookup, since the word rules run over every character of every title the command bar ranks.
bool isLetterOrDigitBeyondAscii(char32_t c);
inline bool isLetterOrDigit(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  return isLetterOrDigitBeyondAscii(c);
}

// The pieces of the text between white space, joined by single spaces.
std::u32string joinedWords(std::string_view utf8);

// The text without white space at either end.
std::string trimWhiteSpace(std::string_view utf8);
// The same, in the text's own storage.
void trimWhiteSpaceInPlace(std::string& utf8);

// The default full lower-case mapping, final sigma included.
std::string toLower(std::string_view utf8);

// The default full upper-case mapping ("ß" becomes "SS").
std::string toUpper(std::string_view utf8);

// Changes only A to Z.
std::string asciiLower(std::string_view text);

// A to Z equal a to z; every other byte compares exactly.
bool asciiEqualIgnoringCase(std::string_view a, std::string_view b);

}  // namespace velmora_core::text
