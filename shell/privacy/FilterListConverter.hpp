#pragma once

#include <cstddef>
#include <expected>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace velmora::privacy {

// Why one filter line gives no content-blocker rule.
enum class FilterSkip {
  // A comment, a header or an empty line: nothing to convert, and not counted.
  comment,
  // An option the engine's rules cannot express (a rewrite, a header match, a wildcard domain…).
  unsupportedOption,
  // A form the engine's rules cannot express (regular expressions, scriptlets, procedural hiding,
  // hiding exceptions).
  unsupportedSyntax,
  // A byte above 0x7F: the rule lists the engine compiles must be pure ASCII.
  notAscii,
};

// What one filter line becomes: a rule of the engine's content-blocker format.
enum class RuleKind { block, hide, exception };

struct ConvertedRule {
  RuleKind kind;
  nlohmann::json rule;
};

// Converts one filter line (no line break) into one content-blocker rule.
std::expected<ConvertedRule, FilterSkip> convert_filter_line(std::string_view line);

// The result of converting a whole filter list.
struct FilterConversion {
  // The content-blocker rule list: a JSON array, blocking rules first, then element hiding, then the
  // exceptions, which undo only the rules before them. Pure ASCII.
  std::string json;
  std::size_t blockRules = 0;
  std::size_t hideRules = 0;
  std::size_t exceptionRules = 0;
  std::size_t skippedOptions = 0;
  std::size_t skippedSyntax = 0;
  std::size_t refusedNotAscii = 0;

  std::size_t rules() const { return blockRules + hideRules + exceptionRules; }
};

// Converts a filter list, one filter per line (LF or CRLF).
FilterConversion convert_filter_list(std::string_view text);

}  // namespace velmora::privacy
