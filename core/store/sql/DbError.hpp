#pragma once

#include <expected>

// A failure of the database access layer, before it is turned into a store error.
namespace velmora_store::sql {

struct DbError {
  enum class Kind {
    noRows,      // a query that had to answer a row answered none
    code,        // the database answered a result code
    unexpected,  // anything else: a value of the wrong type, a misused statement text
  };
  Kind kind;
  int code = 0;  // the extended result code, for Kind::code

  static DbError noRows() { return {Kind::noRows, 0}; }
  static DbError fromCode(int code) { return {Kind::code, code}; }
  static DbError unexpected() { return {Kind::unexpected, 0}; }

  // The primary result code (the low eight bits), or 0 when there is none.
  int primaryCode() const { return kind == Kind::code ? (code & 0xff) : 0; }
};

template <class T>
using Result = std::expected<T, DbError>;

}  // namespace velmora_store::sql
