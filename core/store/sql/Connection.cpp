/*
 * Wraps one SQLCipher handle: opening, keying, running batches and preparing cached statements,
 * with library codes turned into DbError values. An encrypted file needs key right after open,
 * before any statement touches its content.
 */
#include "core/store/sql/Connection.hpp"

#include <strings.h>

#include <cctype>
#include <cstring>

#include "core/store/sql/SqlCipher.hpp"

namespace velmora_store::sql {

Result<std::unique_ptr<Connection>> Connection::open(std::string_view path, OpenTarget target) {
  // A path holding a NUL byte cannot name a file.
  if (path.find('\0') != std::string_view::npos) return std::unexpected(DbError::unexpected());
  if (sqlcipher() == nullptr) return std::unexpected(DbError::unexpected());
  const std::string name(path);
  int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  // URI names are enabled for the in-memory case alone, so a file path is not parsed as a URI.
  if (target == OpenTarget::memory) flags |= SQLITE_OPEN_URI;
  sqlite3* db = nullptr;
  const int rc = loadedSqlcipher().open_v2(name.c_str(), &db, flags, nullptr);
  if (rc != SQLITE_OK) {
    // A failed open may still hand back a handle; its detailed code must be read before the handle
    // is closed.
    const int code = db != nullptr ? loadedSqlcipher().extended_errcode(db) : rc;
    loadedSqlcipher().close_v2(db);
    return std::unexpected(DbError::fromCode(code));
  }
  loadedSqlcipher().extended_result_codes(db, 1);
  return std::unique_ptr<Connection>(new Connection(db));
}

Connection::~Connection() {
  // Statements belong to the handle, so they go before it is closed.
  statements_.clear();
  loadedSqlcipher().close_v2(db_);
}

Result<void> Connection::key(std::string_view keyHex) {
  // "x'" + 64 hex digits + "'": SQLCipher takes this form as the raw key itself.
  char literal[67];
  // The literal has room for exactly 2 + 64 + 1 = 67 characters and no terminator, so its length
  // is passed along.
  if (keyHex.size() != 64) return std::unexpected(DbError::unexpected());
  literal[0] = 'x';
  literal[1] = '\'';
  std::memcpy(literal + 2, keyHex.data(), 64);
  literal[66] = '\'';
  const int rc = loadedSqlcipher().key_v2(db_, "main", literal, static_cast<int>(sizeof literal));
  // Wipes the stack copy of the key before either return.
  explicit_bzero(literal, sizeof literal);
  if (rc != SQLITE_OK) return std::unexpected(DbError::fromCode(rc));
  return {};
}

Result<void> Connection::executeBatch(const char* sql) {
  const int rc = loadedSqlcipher().exec(db_, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return std::unexpected(DbError::fromCode(loadedSqlcipher().extended_errcode(db_)));
  return {};
}

Result<StatementUse> Connection::prepare(const std::string& sql) {
  // Two uses of the same text share one Statement, so they must not overlap.
  if (auto found = statements_.find(sql); found != statements_.end()) return StatementUse(*found->second);
  sqlite3_stmt* stmt = nullptr;
  const char* tail = nullptr;
  const int rc = loadedSqlcipher().prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size()) + 1,
                                              SQLITE_PREPARE_PERSISTENT, &stmt, &tail);
  if (rc != SQLITE_OK) {
    loadedSqlcipher().finalize(stmt);
    return std::unexpected(DbError::fromCode(loadedSqlcipher().extended_errcode(db_)));
  }
  // Reached for a text that is empty or holds just a comment.
  if (stmt == nullptr) return std::unexpected(DbError::unexpected());  // no statement at all
  // "SELECT 1; " passes, while "SELECT 1; SELECT 2" is refused instead of silently dropping the
  // second part.
  for (const char* p = tail; p != nullptr && *p != '\0'; ++p) {
    if (!std::isspace(static_cast<unsigned char>(*p))) {
      // More than one statement in the text.
      loadedSqlcipher().finalize(stmt);
      return std::unexpected(DbError::unexpected());
    }
  }
  auto [it, inserted] = statements_.emplace(sql, std::make_unique<Statement>(db_, stmt));
  (void)inserted;
  return StatementUse(*it->second);
}

// SQLite turns autocommit off between BEGIN and the end of the transaction.
bool Connection::inTransaction() const { return loadedSqlcipher().get_autocommit(db_) == 0; }

}  // namespace velmora_store::sql
