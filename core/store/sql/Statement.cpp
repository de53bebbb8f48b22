/*
 * Binds parameters to one prepared SQLite statement, steps it and reads its columns, calling the
 * library through the table that loadedSqlcipher() gives. Failures come back as DbError values:
 * bind codes pass through bound(), a failed step carries the connection's extended code, and a
 * column of the wrong storage class is unexpected. A caller binds, steps until a row is ready,
 * reads that row, and resets before the next use, because SQLite refuses new bindings on a
 * statement in the middle of a run. The narrower readers, such as boolean and uint32, build on
 * int64 and add their own range check.
 */
#include "core/store/sql/Statement.hpp"

#include <limits>

#include "core/store/sql/SqlCipher.hpp"
#include "interface/wire/Utf8.hpp"

namespace velmora_store::sql {

namespace {

// SQLITE_RANGE means the statement text has no parameter with that number. That is a mistake in
// the calling code and not a state of the database, so it becomes unexpected; other failures keep
// their code.
Result<void> bound(int rc) {
  if (rc == SQLITE_OK) return {};
  if (rc == SQLITE_RANGE) return std::unexpected(DbError::unexpected());
  return std::unexpected(DbError::fromCode(rc));
}

}  // namespace

// The statement owns its handle, which is why the class cannot be copied: two copies would
// finalize the same handle twice.
Statement::~Statement() { loadedSqlcipher().finalize(stmt_); }

Result<void> Statement::bind(int index, std::int64_t value) {
  return bound(loadedSqlcipher().bind_int64(stmt_, index, value));
}

Result<void> Statement::bind(int index, double value) {
  return bound(loadedSqlcipher().bind_double(stmt_, index, value));
}

Result<void> Statement::bind(int index, std::string_view text) {
  // The library takes the length as an int, so a longer text has to be refused before the cast
  // below could change its size.
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return std::unexpected(DbError::fromCode(SQLITE_TOOBIG));
  }
  // A null pointer would bind NULL, and an empty view may well have one: an empty text is a text.
  const char* data = text.data() != nullptr ? text.data() : "";
  // SQLITE_TRANSIENT makes the library copy the bytes during the call, so the caller's text may go
  // away before the statement steps.
  return bound(loadedSqlcipher().bind_text(stmt_, index, data, static_cast<int>(text.size()), SQLITE_TRANSIENT));
}

Result<void> Statement::bind(int index, const std::optional<std::string>& text) {
  // A std::string converts both to a view and to an optional string, so the explicit string_view
  // is what selects the plain text overload.
  return text ? bind(index, std::string_view(*text)) : bindNull(index);
}

Result<void> Statement::bind(int index, const std::optional<std::int64_t>& value) {
  return value ? bind(index, *value) : bindNull(index);
}

Result<void> Statement::bindBlob(int index, std::span<const std::uint8_t> bytes) {
  if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return std::unexpected(DbError::fromCode(SQLITE_TOOBIG));
  }
  // A null pointer would bind NULL; an empty blob needs a pointer all the same.
  static const std::uint8_t none = 0;
  const void* data = bytes.empty() ? &none : bytes.data();
  return bound(loadedSqlcipher().bind_blob(stmt_, index, data, static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
}

Result<void> Statement::bindNull(int index) { return bound(loadedSqlcipher().bind_null(stmt_, index)); }

// The other statement must be standing on a row. The library copies the value, so that statement
// may step on afterwards.
Result<void> Statement::bindColumnOf(int index, const Statement& from, int column) {
  return bound(loadedSqlcipher().bind_value(stmt_, index, loadedSqlcipher().column_value(from.stmt_, column)));
}

int Statement::columnCount() const { return loadedSqlcipher().column_count(stmt_); }

Result<bool> Statement::step() {
  const int rc = loadedSqlcipher().step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  // The code is read from the connection, so it has to be fetched before another call on the same
  // connection replaces it.
  return std::unexpected(DbError::fromCode(loadedSqlcipher().extended_errcode(db_)));
}

Result<std::int64_t> Statement::execute() {
  auto row = step();
  if (!row) return std::unexpected(row.error());
  // A row here means the text was a query, or had a RETURNING clause, where a plain change was
  // expected.
  if (*row) return std::unexpected(DbError::unexpected());
  // The count belongs to the connection and tells of its last finished INSERT, UPDATE or DELETE;
  // another kind of statement leaves the earlier number standing.
  return static_cast<std::int64_t>(loadedSqlcipher().changes64(db_));
}

Result<std::int64_t> Statement::int64(int column) const {
  // The type is asked before the value because SQLite converts silently on reading: NULL or the
  // text "abc" would come out as 0.
  if (loadedSqlcipher().column_type(stmt_, column) != SQLITE_INTEGER) return std::unexpected(DbError::unexpected());
  return static_cast<std::int64_t>(loadedSqlcipher().column_int64(stmt_, column));
}

Result<std::optional<std::int64_t>> Statement::optionalInt64(int column) const {
  if (loadedSqlcipher().column_type(stmt_, column) == SQLITE_NULL) return std::optional<std::int64_t>();
  auto value = int64(column);
  if (!value) return std::unexpected(value.error());
  return std::optional<std::int64_t>(*value);
}

Result<double> Statement::real(int column) const {
  // An integer is refused as well: a stored 1 is not read as 1.0.
  if (loadedSqlcipher().column_type(stmt_, column) != SQLITE_FLOAT) return std::unexpected(DbError::unexpected());
  return loadedSqlcipher().column_double(stmt_, column);
}

Result<std::string_view> Statement::textView(int column) const {
  if (loadedSqlcipher().column_type(stmt_, column) != SQLITE_TEXT) return std::unexpected(DbError::unexpected());
  // The text is fetched before its size, so that column_bytes counts the bytes of the UTF-8 form
  // just returned.
  const auto* data = reinterpret_cast<const char*>(loadedSqlcipher().column_text(stmt_, column));
  const int size = loadedSqlcipher().column_bytes(stmt_, column);
  const std::string_view value =
      data == nullptr ? std::string_view() : std::string_view(data, static_cast<std::size_t>(size));
  // SQLite stores text without checking its encoding, so a TEXT value can hold malformed bytes and
  // is checked here.
  if (!velmora_interface::utf8::isValid(value)) return std::unexpected(DbError::unexpected());
  return value;
}

Result<std::string> Statement::text(int column) const {
  auto view = textView(column);
  if (!view) return std::unexpected(view.error());
  return std::string(*view);
}

Result<std::optional<std::string>> Statement::optionalText(int column) const {
  if (loadedSqlcipher().column_type(stmt_, column) == SQLITE_NULL) return std::optional<std::string>();
  auto value = text(column);
  if (!value) return std::unexpected(value.error());
  return std::optional<std::string>(std::move(*value));
}

Result<std::vector<std::uint8_t>> Statement::blob(int column) const {
  if (loadedSqlcipher().column_type(stmt_, column) != SQLITE_BLOB) return std::unexpected(DbError::unexpected());
  const auto* data = static_cast<const std::uint8_t*>(loadedSqlcipher().column_blob(stmt_, column));
  const int size = loadedSqlcipher().column_bytes(stmt_, column);
  // The library gives a null pointer for a blob of no length, which is read as an empty vector and
  // not as an error.
  if (data == nullptr || size <= 0) return std::vector<std::uint8_t>();
  return std::vector<std::uint8_t>(data, data + size);
}

Result<bool> Statement::boolean(int column) const {
  auto value = int64(column);
  if (!value) return std::unexpected(value.error());
  if (*value != 0 && *value != 1) return std::unexpected(DbError::unexpected());
  return *value == 1;
}

Result<std::uint32_t> Statement::uint32(int column) const {
  auto value = int64(column);
  if (!value) return std::unexpected(value.error());
  // Checked before the cast, which would wrap: 4294967296 would become 0 and -1 would become
  // 4294967295.
  if (*value < 0 || *value > std::numeric_limits<std::uint32_t>::max()) return std::unexpected(DbError::unexpected());
  return static_cast<std::uint32_t>(*value);
}

void Statement::reset() {
  // SQLite's reset repeats the error of a failed last step. step() has already answered that
  // error, so the result is not looked at.
  loadedSqlcipher().reset(stmt_);
  // A reset alone keeps the bindings, and a parameter left unbound in the next use would then
  // carry the old value instead of NULL.
  loadedSqlcipher().clear_bindings(stmt_);
}

}  // namespace velmora_store::sql
