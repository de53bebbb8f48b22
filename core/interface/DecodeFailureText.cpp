/*
 * Words the text a caller reads when an argument cannot be decoded. decodeArgument passes a
 * DecodeError to decodeFailureText, then runDecoded wraps the answer with argumentFailureText,
 * which puts the label through snakeCase, and hands it to failWith as a status 2 message.
 */
#include "core/interface/DecodeFailureText.hpp"

#include <fmt/format.h>

namespace velmora_core::exporting {

using velmora_interface::DecodeError;

std::string decodeFailureText(const DecodeError& error) {
  switch (error.kind) {
    case DecodeError::Kind::notEnoughBytes:
      return fmt::format("not enough bytes remaining in buffer ({} < {})", error.have, error.need);
    case DecodeError::Kind::badOptionalTag:
      return "unexpected tag byte for Option";
    case DecodeError::Kind::badBoolean:
      return "unexpected byte for Boolean";
    case DecodeError::Kind::badEnumIndex:
      return fmt::format("Invalid {} enum value: {}", error.enumName, error.index);
    // The negative length travels in index, not in have or need.
    case DecodeError::Kind::negativeCount:
      return fmt::format("out of range integral type conversion attempted: negative length {}", error.index);
    case DecodeError::Kind::badUtf8:
      return "invalid utf-8 sequence in a nested string";
    case DecodeError::Kind::leftOver:
      return fmt::format("junk data left in buffer after lifting (count: {})", error.have);
  }
  // The switch has no default, so a kind without a case ends up here.
  return "unknown decoding failure";
}

std::string argumentFailureText(std::string_view argLabel, std::string_view text) {
  return fmt::format("Failed to convert arg '{}':\n{}", snakeCase(argLabel), text);
}

// Each ASCII capital gets its own underscore, even at the start: tabID gives tab_i_d.
std::string snakeCase(std::string_view label) {
  std::string out;
  out.reserve(label.size() + 4);
  for (char c : label) {
    if (c >= 'A' && c <= 'Z') {
      out += '_';
      out += static_cast<char>(c - 'A' + 'a');
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace velmora_core::exporting
