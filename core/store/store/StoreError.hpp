#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <variant>

#include "core/store/sql/DbError.hpp"

namespace velmora_store::store {

// The storage engine's errors, in the order of the interface's store error.
struct StoreError {
  struct BadKey {
    friend bool operator==(const BadKey&, const BadKey&) = default;
  };
  struct NotOpenable {
    friend bool operator==(const NotOpenable&, const NotOpenable&) = default;
  };
  struct NewerVersion {
    std::uint32_t version;
    friend bool operator==(const NewerVersion&, const NewerVersion&) = default;
  };
  struct Failed {
    std::string code;
    friend bool operator==(const Failed&, const Failed&) = default;
  };
  struct LastNest {
    friend bool operator==(const LastNest&, const LastNest&) = default;
  };
  struct NoSuchNest {
    friend bool operator==(const NoSuchNest&, const NoSuchNest&) = default;
  };
  struct NoSuchGroup {
    friend bool operator==(const NoSuchGroup&, const NoSuchGroup&) = default;
  };
  struct EmptyName {
    friend bool operator==(const EmptyName&, const EmptyName&) = default;
  };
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
