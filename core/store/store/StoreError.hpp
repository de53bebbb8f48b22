#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <variant>

#include "core/store/sql/DbError.hpp"
#include "interface/types/StoreRecords.hpp"

namespace velmora_store::store {

// The storage engine's errors: the interface's store error without its last case, which only the
// store facade raises. The cases are the interface's own, so the facade passes them on unchanged.
struct StoreError {
  using Cases = velmora_interface::StorageError;
  using BadKey = Cases::BadKey;
  using NotOpenable = Cases::NotOpenable;
  using NewerVersion = Cases::NewerVersion;
  using Failed = Cases::Failed;
  using LastNest = Cases::LastNest;
  using NoSuchNest = Cases::NoSuchNest;
  using NoSuchGroup = Cases::NoSuchGroup;
  using EmptyName = Cases::EmptyName;
  std::variant<BadKey, NotOpenable, NewerVersion, Failed, LastNest, NoSuchNest, NoSuchGroup, EmptyName> value;
  friend bool operator==(const StoreError&, const StoreError&) = default;

  // The one conversion of access-layer failures: "no rows", the name of the primary result
  // code, or "unexpected".
  static StoreError from(const sql::DbError& error);
};

// The name of a primary result code; codes outside 1 to 26 are "SQLITE_UNKNOWN".
std::string resultCodeName(int primaryCode);

template <class T>
using StoreResult = std::expected<T, StoreError>;

// Converts an access-layer result into a store result.
template <class T>
StoreResult<T> converted(sql::Result<T>&& result) {
  if (!result) return std::unexpected(StoreError::from(result.error()));
  if constexpr (std::is_void_v<T>) {
    return {};
  } else {
    return std::move(*result);
  }
}

}  // namespace velmora_store::store
