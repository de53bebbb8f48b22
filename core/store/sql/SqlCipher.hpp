#pragma once

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

// SQLCipher, loaded privately. The plain SQLite that WebKitGTK loads exports the same sqlite3_*
// names, and a plain SQLite silently ignores a key; so the core never links those names. It opens
// SQLCipher's library with its own symbol scope (it binds to itself first and adds nothing to the
// process's global names) and calls it only through this table.
namespace velmora_store::sql {

#define VELMORA_SQLCIPHER_FUNCTIONS(X) \
  X(open_v2)                           \
  X(close_v2)                          \
  X(extended_errcode)                  \
  X(extended_result_codes)             \
  X(key_v2)                            \
  X(exec)                              \
  X(prepare_v3)                        \
  X(finalize)                          \
  X(get_autocommit)                    \
  X(bind_int64)                        \
  X(bind_double)                       \
  X(bind_text)                         \
  X(bind_blob)                         \
  X(bind_null)                         \
  X(bind_value)                        \
  X(step)                              \
  X(changes64)                         \
  X(column_count)                      \
  X(column_type)                       \
  X(column_value)                      \
  X(column_int64)                      \
  X(column_double)                     \
  X(column_text)                       \
  X(column_bytes)                      \
  X(column_blob)                       \
  X(reset)                             \
  X(clear_bindings)

struct SqlCipherApi {
#define VELMORA_SQLCIPHER_MEMBER(name) decltype(&::sqlite3_##name) name;
  VELMORA_SQLCIPHER_FUNCTIONS(VELMORA_SQLCIPHER_MEMBER)
#undef VELMORA_SQLCIPHER_MEMBER
};

// The loaded library's functions, or null when it cannot be loaded. Loaded once per process.
const SqlCipherApi* sqlcipher();

// The loaded library, for code that is only reached once a connection exists.
inline const SqlCipherApi& loadedSqlcipher() { return *sqlcipher(); }

}  // namespace velmora_store::sql
