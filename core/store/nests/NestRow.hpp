#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace velmora_store::nests {

// One Nest with the login group it uses and the separate group it keeps.
struct NestRow {
  std::string id;
  std::string name;
  std::string group_id;
  bool group_is_shared = false;
  std::optional<std::string> kept_group_id;
  bool kept_alone = false;
  friend bool operator==(const NestRow&, const NestRow&) = default;
};

// The login group a new Nest gets.
struct LoginChoice {
  struct Shared {};
  struct NewSeparate {};
  struct Group {
    std::string id;
  };
  std::variant<Shared, NewSeparate, Group> value;
};

// One Nest to make in an import: profile 0 is the shared group; entries with the same other
// number share one new separate group.
struct ImportEntry {
  std::string name;
  std::uint32_t profile = 0;
};

}  // namespace velmora_store::nests
