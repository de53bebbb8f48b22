#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/store/sql/DbError.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace velmora_store::sql {

// One prepared statement. Parameters are numbered from 1; column reads are typed and refuse a
// value of another storage class instead of converting it.
class Statement {
 public:
  Statement(sqlite3* db, sqlite3_stmt* stmt) : db_(db), stmt_(stmt) {}
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Result<void> bind(int index, std::int64_t value);
  Result<void> bind(int index, double value);
  Result<void> bind(int index, std::string_view text);
  Result<void> bind(int index, const std::optional<std::string>& text);
  Result<void> bind(int index, const std::optional<std::int64_t>& value);
  Result<void> bindBlob(int index, std::span<const std::uint8_t> bytes);
  Result<void> bindNull(int index);
  // Binds the value of `from`'s column as it is, whatever its storage class.
  Result<void> bindColumnOf(int index, const Statement& from, int column);

  // Runs one step: true when a row is ready, false when the statement finished.
  Result<bool> step();

  // Runs a statement that must answer no row; gives the number of rows it changed.
  Result<std::int64_t> execute();

  Result<std::int64_t> int64(int column) const;
  Result<std::optional<std::int64_t>> optionalInt64(int column) const;
  Result<double> real(int column) const;
  Result<std::string> text(int column) const;
  // The same text without a copy, valid until the statement steps again or is reset.
  Result<std::string_view> textView(int column) const;
  Result<std::optional<std::string>> optionalText(int column) const;
  Result<std::vector<std::uint8_t>> blob(int column) const;
  Result<bool> boolean(int column) const;
  Result<std::uint32_t> uint32(int column) const;
  // The number of columns a row of this statement has.
  int columnCount() const;

  // Ends the current run and clears every parameter, so the statement is ready for its next use.
  void reset();

 private:
  sqlite3* db_;
  sqlite3_stmt* stmt_;
};

// A cached statement in use: reset when the use ends, whatever happened.
class StatementUse {
 public:
  explicit StatementUse(Statement& statement) : statement_(&statement) {}
  ~StatementUse() {
    if (statement_ != nullptr) statement_->reset();
  }
  StatementUse(StatementUse&& other) noexcept : statement_(other.statement_) { other.statement_ = nullptr; }
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;
  StatementUse& operator=(StatementUse&&) = delete;

  Statement* operator->() const { return statement_; }
  Statement& operator*() const { return *statement_; }

 private:
  Statement* statement_;
};

}  // namespace velmora_store::sql
