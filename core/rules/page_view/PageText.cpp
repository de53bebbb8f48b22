/*
 * Builds two pieces of text for a page: a file name to save it under and a search address for
 * words selected in it. Both decode their input to code points, cut it to a length limit there and
 * encode it back to UTF-8, so a cut cannot split a character's bytes.
 */
#include "core/rules/page_view/PageText.hpp"

#include "core/rules/command_bar/SearchEngines.hpp"
#include "core/rules/text/Text.hpp"

namespace velmora_core::page_view {

namespace {

constexpr std::size_t longestBase = 200;
constexpr std::size_t longestSearch = 1000;

// Removal comes before trimming, so spaces exposed by a dropped character go too: "/ Foo:" becomes
// " Foo" and then "Foo".
std::u32string cleaned(std::string_view text) {
  std::u32string kept;
  for (char32_t c : text::scalars(text)) {
    if (c == U'/' || c == U':' || text::isControl(c)) continue;
    kept.push_back(c);
  }
  std::size_t first = 0;
  while (first < kept.size() && text::isWhiteSpace(kept[first])) ++first;
  std::size_t end = kept.size();
  while (end > first && text::isWhiteSpace(kept[end - 1])) --end;
  std::u32string result = kept.substr(first, end - first);
  if (result.size() > longestBase) result.resize(longestBase);
  return result;
}

}  // namespace

std::string saved_page_name(std::string_view title, std::string_view host) {
  std::u32string base = cleaned(title);
  // The host gets the same cleaning, so "example.com:8080" would give "example.com8080.mhtml".
  if (base.empty()) base = cleaned(host);
  // The engine saves pages as MHTML.
  if (base.empty()) return "Page.mhtml";
  return text::toUtf8(base) + ".mhtml";
}

std::optional<std::string> selection_search(std::string_view words, velmora_interface::SearchEngine engine) {
  std::u32string joined = text::joinedWords(words);
  if (joined.size() > longestSearch) joined.resize(longestSearch);
  if (joined.empty()) return std::nullopt;
  return command_bar::search_address(engine, text::toUtf8(joined));
}

}  // namespace velmora_core::page_view
