#pragma once

#include <optional>
#include <string>

#include "interface/types/StoreRecords.hpp"
#include "shell/storage/LoginGroup.hpp"
#include "shell/storage/Uuid.hpp"

namespace velmora {

// One Nest as the shell's models hold it.
struct Nest {
  std::string id;
  std::string name;
  LoginGroup group = LoginGroup::shared();
  // The Nest keeps a separate login group from earlier that no other Nest uses or keeps.
  bool keepsData = false;
  // The separate group the Nest keeps while it is on the shared one.
  std::optional<Uuid> keptGroup;

  // The store's record as a Nest: nothing when its separate group's identifier is not a UUID. A
  // kept group that is not a UUID is dropped without failing the conversion.
  static std::optional<Nest> fromRecord(const velmora_interface::NestRecord& record);

  friend bool operator==(const Nest&, const Nest&) = default;
};

}  // namespace velmora
