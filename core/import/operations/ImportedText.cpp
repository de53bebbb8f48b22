#include "core/import/operations/ImportedText.hpp"

#include <algorithm>

#include "core/rules/history/HistoryRules.hpp"
#include "core/rules/text/Text.hpp"

namespace velmora_core::import {

namespace {

constexpr char32_t firstStrongIsolate = U'\u2068';
constexpr char32_t popIsolate = U'\u2069';

// Embeddings and overrides (U+202A to U+202E) and isolates (U+2066 to U+2069).
bool opensIsolate(char32_t c) { return c >= 0x2066 && c <= 0x2068; }

void trimEnd(std::u32string& text) {
  while (!text.empty() && text::isWhiteSpace(text.back())) text.pop_back();
}

}  // namespace

std::string without_controls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto [c, length] = text::scalarAt(text, at);
    if (!text::isControl(c)) {
      text::appendUtf8(out, c);
    } else if (text::isWhiteSpace(c)) {
      out += ' ';
    }
    at += length;
  }
  return out;
}

std::string fitted(std::string_view text, std::size_t limit) {
  std::u32string scalars = text::scalars(text);
  if (!std::ranges::any_of(scalars, text::isBidiControl) || limit < 2) {
    if (limit < 2) std::erase_if(scalars, text::isBidiControl);
    if (scalars.size() > limit) scalars.resize(limit);
    trimEnd(scalars);
    return text::toUtf8(scalars);
  }
  // Room for the outer isolate and for closing every isolate still open where the text is cut.
  std::u32string inner;
  std::size_t open = 0;
  for (const char32_t c : scalars) {
    const bool closes = c == popIsolate;
    if (closes && open == 0) continue;
    const std::size_t openAfter = opensIsolate(c) ? open + 1 : closes ? open - 1 : open;
    if (inner.size() + 1 + openAfter + 2 > limit) break;
    inner.push_back(c);
    open = openAfter;
  }
  trimEnd(inner);
  std::u32string out(1, firstStrongIsolate);
  out += inner;
  out.append(open + 1, popIsolate);
  return text::toUtf8(out);
}

std::string imported_title(std::string_view title) {
  return fitted(history::clean_title(without_controls(title)), history::longestTitle);
}

}  // namespace velmora_core::import
