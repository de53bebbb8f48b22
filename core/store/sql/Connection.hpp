#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/store/sql/DbError.hpp"
#include "core/store/sql/Statement.hpp"

struct sqlite3;

namespace velmora_store::sql {

enum class OpenTarget { file, memory };

// One database connection and its prepared statements. Each statement text is prepared once, on
// its first use, and kept until the connection closes. Used by one thread at a time.
class Connection {
 public:
  // Opens a file (read-write, created when missing, no URI names) or a fresh in-memory database,
  // without the library's own mutex.
  static Result<std::unique_ptr<Connection>> open(std::string_view path, OpenTarget target);
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Hands the raw 32-byte key to SQLCipher as the blob literal x'…' (no key derivation). The
  // key text must have been checked already.
  Result<void> key(std::string_view keyHex);

  // Runs a text of one or more statements; any rows they answer are dropped.
  Result<void> executeBatch(const char* sql);

  // The prepared statement of a text holding exactly one statement.
  Result<StatementUse> prepare(const std::string& sql);

  // Whether the connection is inside an open transaction.
  bool inTransaction() const;

  sqlite3* handle() const { return db_; }

 private:
  explicit Connection(sqlite3* db) : db_(db) {}

  sqlite3* db_;
  std::unordered_map<std::string, std::unique_ptr<Statement>> statements_;
};

}  // namespace velmora_store::sql
