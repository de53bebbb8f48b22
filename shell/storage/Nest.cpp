/*
 * Converts a store record to a Nest, checking its group identifiers on the way.
 */
#include "shell/storage/Nest.hpp"

namespace velmora {

std::optional<Nest> Nest::fromRecord(const velmora_interface::NestRecord& record) {
  Nest nest;
  nest.id = record.id;
  nest.name = record.name;
  // For a shared Nest `groupId` is never parsed, so its content can't fail the conversion.
  if (!record.groupIsShared) {
    auto group = Uuid::parse(record.groupId);
    if (!group) return std::nullopt;
    nest.group = LoginGroup::separate(*group);
  }
  nest.keepsData = record.keptAlone;
  if (record.keptGroupId) nest.keptGroup = Uuid::parse(*record.keptGroupId);
  return nest;
}

}  // namespace velmora
