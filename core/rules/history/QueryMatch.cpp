/*
 * Splits typed text into words and tests them against a page's title and address. query_words
 * prepares the words once, and the matching functions then take them with text in the same letter
 * case. any_title_character supplies the word starts to both at_word_start and
 * single_character_matches, which keeps their answers in step.
 */
#include "core/rules/history/QueryMatch.hpp"

#include "core/rules/text/Text.hpp"

namespace velmora_core::history {

std::optional<Words> query_words(std::string_view text) {
  const std::string lower = text::toLower(text);
  Words words;
  std::size_t wordBegin = 0;
  bool inWord = false;
  for (std::size_t at = 0; at < lower.size();) {
    const text::ScalarAt next = text::scalarAt(lower, at);
    if (text::isWhiteSpace(next.value)) {
      if (inWord) words.emplace_back(lower, wordBegin, at - wordBegin);
      inWord = false;
    } else if (!inWord) {
      inWord = true;
      wordBegin = at;
    }
    at += next.length;
  }
  // The last word has no white space after it to close it in the loop.
  if (inWord) words.emplace_back(lower, wordBegin, lower.size() - wordBegin);
  // An empty list would match every page as inTitle, so it is reported as nothing instead.
  if (words.empty()) return std::nullopt;
  return words;
}

std::string_view reduced_address(std::string_view address) {
  if (const auto scheme = address.find("://"); scheme != std::string_view::npos) {
    address.remove_prefix(scheme + 3);
  }
  if (address.starts_with("www.")) address.remove_prefix(4);
  if (const auto fragment = address.find('#'); fragment != std::string_view::npos) {
    address = address.substr(0, fragment);
  }
  return address;
}

namespace {

// Calls `visit(at, previous)` at the start of each character of the title, with the character
// before it (a space at the start), until the visitor answers true; answers whether one did.
template <class Visit>
bool any_title_character(std::string_view title, Visit visit) {
  // The space makes the first character count as a word start.
  char32_t previous = U' ';
  for (std::size_t at = 0; at < title.size();) {
    if (visit(at, previous)) return true;
    const auto byte = static_cast<unsigned char>(title[at]);
    if (byte < 0x80) {
      previous = byte;
      ++at;
    } else {
      const text::ScalarAt next = text::scalarAt(title, at);
      previous = next.value;
      at += next.length;
    }
  }
  return false;
}

}  // namespace

bool at_word_start(std::string_view title, std::string_view word) {
  // Must come before the search, because word.front() needs a non-empty word.
  if (word.empty()) return !title.empty();
  // The character before a place is only classified when the word is found there.
  return any_title_character(title, [&](std::size_t at, char32_t previous) {
    // In "smart art", "art" is refused at 2, where "m" precedes it, and found at 6.
    return title[at] == word.front() && title.substr(at).starts_with(word) && !text::isLetterOrDigit(previous);
  });
}

SingleCharacters single_character_matches(std::string_view title, std::string_view address) {
  SingleCharacters found;
  // The word starts as at_word_start finds them.
  any_title_character(title, [&](std::size_t at, char32_t previous) {
    const auto byte = static_cast<unsigned char>(title[at]);
    // The range check keeps the index within the 128 bits. The title "a-b" sets "a" and "b" but
    // not "-", which follows a letter.
    if (byte < 0x80 && !text::isLetterOrDigit(previous)) found.set(byte);
    // Answering false keeps the walk going to the end of the title.
    return false;
  });
  for (const char c : reduced_address(address)) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) found.set(byte);
  }
  return found;
}

MatchQuality query_match(const Words& words, std::string_view title, std::string_view address) {
  return query_match_with(words, title, [address] { return address; });
}

bool page_matches(const Words& words, std::string_view title, std::string_view address) {
  return query_match(words, text::toLower(title), text::toLower(address)) != MatchQuality::noMatch;
}

}  // namespace velmora_core::history
