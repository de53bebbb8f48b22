#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::privacy {

// One rule list the program ships, as the manifest of the content-rules folder names it.
struct ContentRuleListEntry {
  // The list's name in log lines and error texts.
  std::string name;
  // The rule list file, relative to the content-rules folder.
  std::string file;
  // The key under which the engine's store keeps the compiled list; a changed list ships under a
  // new one.
  std::string identifier;
  // The list's number of rules, for log lines only.
  std::int64_t rules = 0;

  bool operator==(const ContentRuleListEntry&) const = default;
};

// Decodes the manifest: a JSON object whose "lists" array holds objects with "name", "file",
// "identifier" and "rules". A missing key, a value of the wrong type or a "rules" value that is not a
// whole number fails the whole manifest; other keys are ignored. A file that leaves the folder (an
// absolute path or "..") fails it too, so a manifest can only name lists inside the folder.
std::expected<std::vector<ContentRuleListEntry>, std::string> decode_content_rules_manifest(std::string_view text);

// The two ways a shipped list fails to load, each with the list's name.
struct ContentRulesError {
  enum class Kind { noList, notAscii };
  Kind kind;
  std::string name;

  std::string description() const;
};

// The text of a rule list file, or notAscii when a byte is above 0x7F.
std::expected<std::string_view, ContentRulesError> content_rules_list_text(std::string_view bytes,
                                                                           std::string_view name);

}  // namespace velmora::privacy
