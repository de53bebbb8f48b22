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
  if (inWord) words.emplace_back(lower, wordBegin, lower.size() - wordBegin);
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

// Byte positions where a title word starts: the beginning, and every character that follows one
// that is neither a letter nor a digit.
std::vector<std::size_t> wordStarts(std::string_view title) {
  std::vector<std::size_t> starts;
  bool afterLetterOrDigit = false;
  for (std::size_t at = 0; at < title.size();) {
    const text::ScalarAt next = text::scalarAt(title, at);
    if (!afterLetterOrDigit) starts.push_back(at);
    afterLetterOrDigit = text::isLetterOrDigit(next.value);
    at += next.length;
  }
  return starts;
}

}  // namespace

MatchQuality query_match(const Words& words, std::string_view title, std::string_view address) {
  const std::string_view reduced = reduced_address(address);
  if (words.empty()) return MatchQuality::inTitle;
  std::optional<std::vector<std::size_t>> starts;
  bool onlyInTitle = true;
  for (const std::string& word : words) {
    bool inTitle = false;
    if (!title.empty()) {
      if (!starts) starts = wordStarts(title);
      for (const std::size_t start : *starts) {
        if (title.substr(start).starts_with(word)) {
          inTitle = true;
          break;
        }
      }
    }
    if (inTitle) continue;
    if (reduced.find(word) == std::string_view::npos) return MatchQuality::noMatch;
    onlyInTitle = false;
  }
  return onlyInTitle ? MatchQuality::inTitle : MatchQuality::inAddress;
}

bool page_matches(const Words& words, std::string_view title, std::string_view address) {
  return query_match(words, text::toLower(title), text::toLower(address)) != MatchQuality::noMatch;
}

}  // namespace velmora_core::history
