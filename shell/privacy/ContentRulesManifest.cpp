/*
 * Turns manifest text into list entries, and passes a list file's bytes on as text only when they
 * are pure ASCII. Decoding stops at the first list that breaks a rule, and the entries gathered
 * until then are dropped with it. Nothing here opens a file or keeps state, so the functions can
 * be called in any order. The view that content_rules_list_text returns points into the caller's
 * bytes, which must outlive it.
 */
#include "shell/privacy/ContentRulesManifest.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace velmora::privacy {
namespace {

// Compares whole parts between slashes, so "a/../b" fails at its second part while "a..b/c"
// passes.
bool inside_folder(std::string_view file) {
  if (file.empty() || file.front() == '/') return false;
  std::size_t start = 0;
  // After the last part start is size() + 1, which ends the loop. A trailing "/" leaves one empty
  // part at start == size(), where substr is still valid.
  while (start <= file.size()) {
    auto end = file.find('/', start);
    if (end == std::string_view::npos) end = file.size();
    if (file.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::expected<std::vector<ContentRuleListEntry>, std::string> decode_content_rules_manifest(std::string_view text) {
  auto manifest = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (manifest.is_discarded()) return std::unexpected("The content rules manifest isn't JSON");
  if (!manifest.is_object() || !manifest.contains("lists") || !manifest["lists"].is_array())
    return std::unexpected("The content rules manifest has no \"lists\" array");
  std::vector<ContentRuleListEntry> lists;
  for (const auto& item : manifest["lists"]) {
    if (!item.is_object()) return std::unexpected("A list of the content rules manifest isn't an object");
    for (const char* key : {"name", "file", "identifier"}) {
      // item is const, and operator[] on a const object needs the key to exist, so contains has to
      // come first.
      if (!item.contains(key) || !item[key].is_string())
        return std::unexpected(std::string("A list of the content rules manifest has no text \"") + key + "\"");
    }
    // JSON numbers such as 5.0 are whole numbers too; 5.5 or 1e30 are not.
    const auto& rules = item.contains("rules") ? item["rules"] : nlohmann::json();
    // A missing "rules" is null here, matches neither number branch and ends in the same error as
    // a text value.
    std::int64_t count = 0;
    // This is true for unsigned values too, so one above INT64_MAX is refused before it could turn
    // into a negative count.
    if (rules.is_number_integer()) {
      if (rules.is_number_unsigned() && rules.get<std::uint64_t>() > std::uint64_t(INT64_MAX))
        return std::unexpected("A list of the content rules manifest has no whole number \"rules\"");
      count = rules.get<std::int64_t>();
    } else if (rules.is_number_float() &&
               rules.get<double>() == static_cast<double>(static_cast<std::int64_t>(rules.get<double>())) &&
               rules.get<double>() >= -9.2e18 && rules.get<double>() <= 9.2e18) {
      count = static_cast<std::int64_t>(rules.get<double>());
    } else {
      return std::unexpected("A list of the content rules manifest has no whole number \"rules\"");
    }
    ContentRuleListEntry entry{item["name"].get<std::string>(), item["file"].get<std::string>(),
                               item["identifier"].get<std::string>(), count};
    if (!inside_folder(entry.file))
      return std::unexpected("The " + entry.name + " list's file isn't inside the content rules folder");
    lists.push_back(std::move(entry));
  }
  return lists;
}

std::string ContentRulesError::description() const {
  switch (kind) {
    case Kind::noList:
      return "WebKit compiled no " + name + " list";
    case Kind::notAscii:
      return "The " + name + " list isn't ASCII";
  }
  return {};
}

std::expected<std::string_view, ContentRulesError> content_rules_list_text(std::string_view bytes,
                                                                           std::string_view name) {
  // Where char is signed, a byte such as 0xC3 is negative and would pass the comparison without
  // the cast.
  bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (!ascii) return std::unexpected(ContentRulesError{ContentRulesError::Kind::notAscii, std::string(name)});
  return bytes;
}

}  // namespace velmora::privacy
