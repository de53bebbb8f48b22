#pragma once

#include <array>
#include <cstddef>
#include <expected>
#include <optional>
#include <string_view>

#include "core/import/json/JsonDocument.hpp"

// Helpers for reading records out of a document: every reader's rules on member names, repeats
// and kinds are the same, only the records differ.
namespace velmora_import::json {

// The listed members of an object, each its value or nothing when absent. Member names match
// exactly; members that are not listed are passed over and may repeat; a listed member given
// twice is a shape failure at its second name. The value must be an object.
template <std::size_t N>
std::expected<std::array<std::optional<Value>, N>, Failure> pick(Value object,
                                                                 const std::array<std::string_view, N>& names) {
  std::array<std::optional<Value>, N> found{};
  if (object.kind() != Kind::object) return std::unexpected(object.shape());
  const auto members = object.children();
  for (auto it = members.begin(); it != members.end(); ++it) {
    const std::string_view name = it.memberName();
    for (std::size_t i = 0; i < N; ++i) {
      if (!same_name(name, names[i])) continue;
      if (found[i]) return std::unexpected(it.nameShape());
      found[i] = *it;
      break;
    }
  }
  return found;
}

// A member where null counts as absent.
inline std::optional<Value> present(const std::optional<Value>& member) {
  if (!member || member->isNull()) return std::nullopt;
  return member;
}

// An optional text member: absent or null gives nothing, a string its text, anything else is a
// shape failure.
inline std::expected<std::optional<std::string_view>, Failure> optionalText(const std::optional<Value>& member) {
  const auto value = present(member);
  if (!value) return std::optional<std::string_view>();
  if (value->kind() != Kind::string) return std::unexpected(value->shape());
  return std::optional<std::string_view>(value->text());
}

// An optional member of the given kind (array or object): absent or null gives nothing.
inline std::expected<std::optional<Value>, Failure> optionalOf(Kind kind, const std::optional<Value>& member) {
  const auto value = present(member);
  if (!value) return std::optional<Value>();
  if (value->kind() != kind) return std::unexpected(value->shape());
  return value;
}

}  // namespace velmora_import::json
