/*
 * Turns stored texts into typed values and typed values back into texts, without keeping any
 * state. The enumerations defined here are matched against their own raw values, while search
 * engines and history choices are looked up in the core's lists. Readers never fail: a text they
 * can't use becomes a default or an empty optional, so a badly edited file still yields a value
 * for each setting.
 */
#include "shell/settings/SettingsReading.hpp"

#include <charconv>
#include <vector>

#include "shell/interface/CoreOperations.hpp"

namespace velmora::settings {

namespace {

// Compares with the same `rawValue` that writes the text, so reading and writing can't drift
// apart. The match is exact: "dark" is found, "Dark" isn't. A new case must be added to its array
// as well as to `rawValue`, or it would be written but not read back.
template <class E, std::size_t N>
std::optional<E> fromRaw(const std::array<E, N>& all, std::string_view raw) {
  for (E value : all)
    if (rawValue(value) == raw) return value;
  return std::nullopt;
}

}  // namespace

std::string_view rawValue(Theme theme) {
  switch (theme) {
    case Theme::system:
      return "system";
    case Theme::light:
      return "light";
    case Theme::dark:
      return "dark";
  }
  // Reached just for a value outside the enumeration, such as one made by a cast; it gives the
  // same case that `readTheme` falls back to.
  return "system";
}

std::string_view rawValue(WhenVelmoraOpens choice) {
  return choice == WhenVelmoraOpens::newWindow ? "newWindow" : "lastTabs";
}

std::string_view rawValue(Pane pane) {
  switch (pane) {
    case Pane::general:
      return "general";
    case Pane::appearance:
      return "appearance";
    case Pane::memory:
      return "memory";
    case Pane::privacy:
      return "privacy";
    case Pane::shortcuts:
      return "shortcuts";
    case Pane::advanced:
      return "advanced";
  }
  return "general";
}

std::optional<Theme> themeFromRaw(std::string_view raw) { return fromRaw(allThemes, raw); }
std::optional<WhenVelmoraOpens> whenVelmoraOpensFromRaw(std::string_view raw) {
  return fromRaw(allWhenVelmoraOpens, raw);
}
std::optional<Pane> paneFromRaw(std::string_view raw) { return fromRaw(allPanes, raw); }

Theme readTheme(const std::optional<std::string>& stored) {
  return stored ? themeFromRaw(*stored).value_or(Theme::system) : Theme::system;
}

kit::Shape readShape(const std::optional<std::string>& stored) {
  return stored ? kit::shapeFromRaw(*stored).value_or(kit::Shape::rounded) : kit::Shape::rounded;
}

WhenVelmoraOpens readWhenVelmoraOpens(const std::optional<std::string>& stored) {
  return stored ? whenVelmoraOpensFromRaw(*stored).value_or(WhenVelmoraOpens::lastTabs) : WhenVelmoraOpens::lastTabs;
}

Pane readPane(const std::optional<std::string>& stored) {
  return stored ? paneFromRaw(*stored).value_or(Pane::general) : Pane::general;
}

velmora_interface::SearchEngine readSearchEngine(const std::optional<std::string>& stored) {
  // A missing key is passed on as an empty text, so the core gives both the same answer.
  return core::searchEngine(stored.value_or(""));
}

velmora_interface::KeepHistory readKeepHistory(const std::optional<std::string>& stored) {
  return core::keepHistory(stored.value_or(""));
}

bool readLooseBoolean(const std::optional<std::string>& stored, bool missing) {
  if (!stored) return missing;
  std::size_t i = 0;
  const std::string& text = *stored;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
  // At most one sign is skipped, then all leading zeros. "-007" stops at the 7 and is true; "0.5"
  // stops at the point and is false.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < text.size() && text[i] == '0') ++i;
  // Nothing is left after the skipping, as with an empty text, blanks or "000". This also keeps
  // the next line from indexing past the end.
  if (i == text.size()) return false;
  const char c = text[i];
  // This one character decides and the rest is ignored, so "Yes" and "12abc" are true, while "on"
  // is false.
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// Exact texts only: "TRUE" or " true" with a leading blank gives `otherwise`, not true.
bool readStrictBoolean(const std::optional<std::string>& stored, bool otherwise) {
  if (!stored) return otherwise;
  if (*stored == "true" || *stored == "1") return true;
  if (*stored == "false" || *stored == "0") return false;
  return otherwise;
}

std::optional<bool> readOptionalBoolean(const std::optional<std::string>& stored) {
  if (!stored) return std::nullopt;
  // The false passed here is never the result for a missing key, which was answered above.
  return readLooseBoolean(stored, false);
}

std::optional<std::int64_t> readInteger(const std::optional<std::string>& stored) {
  if (!stored || stored->empty()) return std::nullopt;
  std::int64_t number = 0;
  const char* begin = stored->data();
  const char* end = begin + stored->size();
  const auto [next, failure] = std::from_chars(begin, end, number);
  // Parsing must use up the whole text, so "12x" is refused. `from_chars` itself takes no leading
  // blank or plus sign, and reports 9223372036854775808 as out of range, being one too large. "-5"
  // is accepted.
  if (failure != std::errc() || next != end) return std::nullopt;
  return number;
}

std::optional<KeptWindowFrame> readKeptWindowFrame(const std::optional<std::string>& stored) {
  if (!stored) return std::nullopt;
  std::vector<std::string_view> words;
  std::string_view rest = *stored;
  while (!rest.empty()) {
    const std::size_t space = rest.find(' ');
    // Two spaces in a row make an empty word, so "688  560" becomes three words and is refused
    // further down. A single trailing space adds no word.
    words.push_back(rest.substr(0, space));
    // Has to leave before the step below: `npos + 1` wraps to 0, so nothing would be removed and
    // the loop would never end.
    if (space == std::string_view::npos) break;
    rest.remove_prefix(space + 1);
  }
  // The count is checked before words are indexed. Two words mean a plain size; a third is allowed
  // if it is exactly "maximized".
  if (words.size() < 2 || words.size() > 3) return std::nullopt;
  if (words.size() == 3 && words[2] != "maximized") return std::nullopt;
  const auto size = [](std::string_view word) -> std::optional<int> {
    int number = 0;
    const auto [next, failure] = std::from_chars(word.data(), word.data() + word.size(), number);
    if (failure != std::errc() || next != word.data() + word.size() || number <= 0 || number > 100000)
      return std::nullopt;
    return number;
  };
  const std::optional<int> width = size(words[0]);
  const std::optional<int> height = size(words[1]);
  if (!width || !height) return std::nullopt;
  // "688 560 maximized" arrives here as 688, 560 and three words, hence true;
  // `keptWindowFrameText` turns that back into the same text.
  return KeptWindowFrame{*width, *height, words.size() == 3};
}

std::string keptWindowFrameText(const KeptWindowFrame& frame) {
  std::string text = std::to_string(frame.width) + " " + std::to_string(frame.height);
  if (frame.maximized) text += " maximized";
  return text;
}

std::string booleanText(bool value) { return value ? "true" : "false"; }

std::string searchEngineText(velmora_interface::SearchEngine engine) {
  // Searches the core's list in reverse, from choice to id, so the id written is one the core
  // itself gave. The text after the loop serves a choice the list doesn't hold.
  for (const auto& entry : core::searchEngines())
    if (entry.engine == engine) return entry.id;
  return "google";
}

std::string keepHistoryText(velmora_interface::KeepHistory keep) {
  for (const auto& entry : core::keepHistoryChoices())
    if (entry.keep == keep) return entry.id;
  return "year";
}

}  // namespace velmora::settings
