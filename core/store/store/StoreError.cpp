/*
 * Reduces an access-layer failure to the store's Failed case, whose text is either a fixed phrase
 * or the symbolic name of a SQLite primary result code.
 */
#include "core/store/store/StoreError.hpp"

#include <array>

namespace velmora_store::store {

std::string resultCodeName(int primaryCode) {
  // The index is the code itself, so the order must not change: 5 gives SQLITE_BUSY and 19 gives
  // SQLITE_CONSTRAINT. Slots 0, 16 and 24 hold the unknown name to keep the codes after them
  // aligned.
  static constexpr std::array<const char*, 27> names = {
      "SQLITE_UNKNOWN",  "SQLITE_ERROR",      "SQLITE_INTERNAL", "SQLITE_PERM",      "SQLITE_ABORT",   "SQLITE_BUSY",
      "SQLITE_LOCKED",   "SQLITE_NOMEM",      "SQLITE_READONLY", "SQLITE_INTERRUPT", "SQLITE_IOERR",   "SQLITE_CORRUPT",
      "SQLITE_NOTFOUND", "SQLITE_FULL",       "SQLITE_CANTOPEN", "SQLITE_PROTOCOL",  "SQLITE_UNKNOWN", "SQLITE_SCHEMA",
      "SQLITE_TOOBIG",   "SQLITE_CONSTRAINT", "SQLITE_MISMATCH", "SQLITE_MISUSE",    "SQLITE_NOLFS",   "SQLITE_AUTH",
      "SQLITE_UNKNOWN",  "SQLITE_RANGE",      "SQLITE_NOTADB",
  };
  if (primaryCode < 1 || primaryCode > 26) return "SQLITE_UNKNOWN";
  return names[static_cast<std::size_t>(primaryCode)];
}

StoreError StoreError::from(const sql::DbError& error) {
  switch (error.kind) {
    case sql::DbError::Kind::noRows:
      return {Failed{"no rows"}};
    case sql::DbError::Kind::code:
      return {Failed{resultCodeName(error.primaryCode())}};
    case sql::DbError::Kind::unexpected:
      break;
  }
  return {Failed{"unexpected"}};
}

}  // namespace velmora_store::store
