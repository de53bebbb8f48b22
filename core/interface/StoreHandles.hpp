#pragma once

#include <cstdint>
#include <memory>

#include "core/store/storage/Store.hpp"

// The table from store handles to live store objects. A handle is a number handed out once and
// never reused, so a stale or forged handle finds nothing instead of touching freed memory. Each
// entry counts its references; the release of the last one drops the object, which closes its
// database.
namespace velmora_core::exporting {

class StoreHandles {
 public:
  // Registers a new object with one reference and answers its handle (never 0).
  static std::uint64_t add(std::unique_ptr<storage::Store> store);
  // Adds one reference; false when the handle names no live object.
  static bool retain(std::uint64_t handle);
  // Removes one reference; false when the handle names no live object.
  static bool release(std::uint64_t handle);
  // The object, kept alive by the returned pointer, or null for a stale handle.
  static std::shared_ptr<storage::Store> find(std::uint64_t handle);
};

}  // namespace velmora_core::exporting
