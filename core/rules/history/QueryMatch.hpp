#pragma once

#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// How typed words match a page's title and address: the rule shared by the command bar's search of
// tabs and actions and by the history searches.
namespace velmora_core::history {

// Non-empty, lower-cased words in the order typed; a repeated word stays repeated.
using Words = std::vector<std::string>;

enum class MatchQuality {
  inTitle,    // every word at a word start of the title
  inAddress,  // every word found, at least one only in the address
  noMatch,    // some word found in neither
};

// The words of a typed text: lower-cased with the full Unicode mapping, split at runs of white
// space. Nothing when the text holds no word.
std::optional<Words> query_words(std::string_view text);

// Compares byte for byte; the caller lower-cases title and address when it wants case to be ignored.
MatchQuality query_match(const Words& words, std::string_view title, std::string_view address);

// Whether the title, from one of its word starts on, begins with the word. A word starts at the
// beginning and after every character that is neither a letter nor a digit.
bool at_word_start(std::string_view title, std::string_view word);

// The part of an address that words are looked for in: no scheme, no leading "www.", no fragment.
std::string_view reduced_address(std::string_view address);

// The ASCII characters that, typed as a word of their own, match a page: those at a word start of
// its title and those anywhere in its address's searched part. Indexed by the character; for such a
// one-character word it answers as query_match does (which compares byte for byte, so the caller
// lower-cases title and address as it would for query_match).
using SingleCharacters = std::bitset<128>;
SingleCharacters single_character_matches(std::string_view title, std::string_view address);

// query_match with the address asked for only when some word is missing from the title, for
// callers that must prepare it first (the command bar lower-cases it). `addressOf` returns a
// string that query_match_with keeps while it looks.
template <class AddressOf>
MatchQuality query_match_with(const Words& words, std::string_view title, AddressOf&& addressOf) {
  std::optional<decltype(addressOf())> address;
  std::string_view reduced;
  bool onlyInTitle = true;
  for (const std::string& word : words) {
    if (!title.empty() && at_word_start(title, word)) continue;
    if (!address) {
      address.emplace(addressOf());
      reduced = reduced_address(*address);
    }
    if (reduced.find(word) == std::string_view::npos) return MatchQuality::noMatch;
    onlyInTitle = false;
  }
  return onlyInTitle ? MatchQuality::inTitle : MatchQuality::inAddress;
}

// The history page's filter: lower-cases both sides, then matches.
bool page_matches(const Words& words, std::string_view title, std::string_view address);

}  // namespace velmora_core::history
