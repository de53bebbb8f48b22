/*
 * Tests a document's top-level version, parsing raw bytes first when given those, and returns a
 * message on failure or nothing on a match.
 */
#include "core/import/json/CheckVersion.hpp"

#include <array>

#include "core/import/json/JsonShape.hpp"

namespace velmora_import::json {

std::optional<std::string> check_version(std::string_view bytes, std::uint64_t expected) {
  const auto document = Document::parse(bytes);
  if (!document) return error_text(document.error());
  return check_version(*document, expected);
}

std::optional<std::string> check_version(const Document& document, std::uint64_t expected) {
  // A root that isn't an object, or a second "version" member, fails here as a shape failure.
  const auto head = pick<1>(document.root(), {"version"});
  if (!head) return error_text(head.error());
  const auto version = present((*head)[0]);
  if (!version) return std::string("no version");
  switch (version->kind()) {
    case Kind::whole:
      if (version->whole() == expected) return std::nullopt;
      return "version " + std::to_string(version->whole());
    // Both -1 and 1.0 end here, as does a whole number too large for 64 bits.
    case Kind::negative:
    case Kind::fraction:
      return std::string("version isn't a whole number");
    default:
      return std::string("version isn't a number");
  }
}

}  // namespace velmora_import::json
