#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/store/sql/Connection.hpp"
#include "core/store/store/StoreError.hpp"

// Inside one engine operation a failure ends the operation at once: `must` unwraps an
// access-layer result or raises the converted error, `attempt` turns a raised error back into
// the operation's typed result. Nothing raised here ever leaves an engine operation.
namespace velmora_store::store {

struct Failure {
  StoreError error;
};

[[noreturn]] inline void fail(StoreError error) { throw Failure{std::move(error)}; }

template <class T>
T must(sql::Result<T>&& result) {
  if (!result) fail(StoreError::from(result.error()));
  if constexpr (!std::is_void_v<T>) return std::move(*result);
}

template <class F>
auto attempt(F&& work) -> StoreResult<std::invoke_result_t<F>> {
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
      work();
      return {};
    } else {
      return work();
    }
  } catch (Failure& failure) {
    return std::unexpected(std::move(failure.error));
  }
}

// How a transaction ends when its work succeeded.
enum class TransactionEnd { commit, rollback };

// Runs work between "BEGIN DEFERRED" and "COMMIT". Whatever happened, a transaction still open
// afterwards is rolled back (its own failure ignored), so a failed operation leaves no partial
// change and its first error is the one reported.
template <class F>
auto transact(sql::Connection& db, F&& work, TransactionEnd end = TransactionEnd::commit) {
  must(db.executeBatch("BEGIN DEFERRED"));
  auto rollbackIfOpen = [&db] {
    if (db.inTransaction()) (void)db.executeBatch("ROLLBACK");
  };
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
      work();
      if (end == TransactionEnd::commit) must(db.executeBatch("COMMIT"));
      rollbackIfOpen();
    } else {
      auto result = work();
      if (end == TransactionEnd::commit) must(db.executeBatch("COMMIT"));
      rollbackIfOpen();
      return result;
    }
  } catch (...) {
    rollbackIfOpen();
    throw;
  }
}

// A blob parameter.
struct Blob {
  std::span<const std::uint8_t> bytes;
};

template <class V>
void bindOne(sql::Statement& st, int index, const V& value) {
  if constexpr (std::is_same_v<V, bool>) {
    must(st.bind(index, static_cast<std::int64_t>(value ? 1 : 0)));
  } else if constexpr (std::is_integral_v<V>) {
    must(st.bind(index, static_cast<std::int64_t>(value)));
  } else if constexpr (std::is_floating_point_v<V>) {
    must(st.bind(index, static_cast<double>(value)));
  } else if constexpr (std::is_same_v<V, std::nullptr_t>) {
    must(st.bindNull(index));
  } else if constexpr (std::is_same_v<V, Blob>) {
    must(st.bindBlob(index, value.bytes));
  } else if constexpr (std::is_same_v<V, std::optional<std::string>> ||
                       std::is_same_v<V, std::optional<std::int64_t>>) {
    must(st.bind(index, value));
  } else {
    must(st.bind(index, std::string_view(value)));
  }
}

// The prepared statement of text with its parameters bound in order from ?1.
template <class... Args>
sql::StatementUse prepared(sql::Connection& db, const std::string& text, const Args&... args) {
  auto st = must(db.prepare(text));
  int index = 1;
  (bindOne(*st, index++, args), ...);
  return st;
}

// Runs a statement that answers no row; gives the number of rows it changed.
template <class... Args>
std::int64_t execute(sql::Connection& db, const std::string& text, const Args&... args) {
  auto st = prepared(db, text, args...);
  return must(st->execute());
}

// Runs a query that must answer a row and reads its first column as a signed integer.
template <class... Args>
std::int64_t queryInt64(sql::Connection& db, const std::string& text, const Args&... args) {
  auto st = prepared(db, text, args...);
  if (!must(st->step())) fail(StoreError::from(sql::DbError::noRows()));
  return must(st->int64(0));
}

}  // namespace velmora_store::store
