/*
 * Formats a failure's kind and place into one message, which check_version passes on as its own
 * result.
 */
#include "core/import/json/JsonFailure.hpp"

#include <fmt/format.h>

namespace velmora_import::json {

std::string error_text(const Failure& failure) {
  const char* words = failure.kind == Failure::Kind::shape ? "unexpected shape" : "not JSON";
  return fmt::format("{} (line {}, column {})", words, failure.line, failure.column);
}

}  // namespace velmora_import::json
