/*
 * Makes outside text fit to show, working on whole scalar values so that no cut splits a UTF-8
 * sequence. Ill-formed bytes count as U+FFFD, which is visible and is kept. Control characters are
 * removed only by without_controls; fitted leaves them in, so it expects text already cleaned.
 */
#include "core/rules/text/ShownText.hpp"

#include <unicode/uchar.h>

#include <algorithm>

#include "core/rules/text/Text.hpp"

namespace velmora_core::text {

namespace {

constexpr char32_t firstStrongIsolate = U'\u2068';
constexpr char32_t popIsolate = U'\u2069';

// Isolates that open (U+2066 to U+2068).
bool opensIsolate(char32_t c) { return c >= 0x2066 && c <= 0x2068; }

void trimEnd(std::u32string& text) {
  while (!text.empty() && isWhiteSpace(text.back())) text.pop_back();
}

}  // namespace

std::string without_controls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto [c, length] = scalarAt(text, at);
    if (!isControl(c)) {
      appendUtf8(out, c);
    } else if (isWhiteSpace(c)) {
      out += ' ';
    }
    at += length;
  }
  return out;
}

std::string fitted(std::string_view text, std::size_t limit) {
  std::u32string scalars = text::scalars(text);
  if (!std::ranges::any_of(scalars, isBidiControl) || limit < 2) {
    if (limit < 2) std::erase_if(scalars, isBidiControl);
    if (scalars.size() > limit) scalars.resize(limit);
    trimEnd(scalars);
    return toUtf8(scalars);
  }
  // Room for the outer isolate and for closing every isolate still open where the text is cut.
  std::u32string inner;
  std::size_t open = 0;
  for (const char32_t c : scalars) {
    const bool closes = c == popIsolate;
    if (closes && open == 0) continue;
    const std::size_t openAfter = opensIsolate(c) ? open + 1 : closes ? open - 1 : open;
    // Counts this character, the ends for isolates still open and the outer pair. With limit 5,
    // U+202E and "abcd" keep U+202E, "a" and "b" (3 + 0 + 2 = 5); "c" would make 6.
    if (inner.size() + 1 + openAfter + 2 > limit) break;
    inner.push_back(c);
    open = openAfter;
  }
  // Isolates are not white space, so trimming removes none and `open` still holds.
  trimEnd(inner);
  std::u32string out(1, firstStrongIsolate);
  out += inner;
  out.append(open + 1, popIsolate);
  return toUtf8(out);
}

bool has_visible(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto [c, length] = scalarAt(text, at);
    at += length;
    if (isWhiteSpace(c) || isControl(c)) continue;
    if (u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) continue;
    return true;
  }
  return false;
}

}  // namespace velmora_core::text
