#pragma once

#include <array>
#include <cstdint>

#include "core/store/sql/Connection.hpp"
#include "core/store/store/StoreError.hpp"

// The database's one schema, reached only through numbered migrations. A released migration is
// never edited: every change of the schema is a new migration with the next number.
namespace velmora_store::schema {

inline constexpr std::uint32_t kLatestVersion = 10;

// The SQL texts of the migrations, in order; the text at index i brings a file to version i + 1.
const std::array<const char*, kLatestVersion>& migrationTexts();

// The upper-case version-4 UUID, computed inside the statement that stores it.
extern const char* const kUuidExpression;

// Brings the file's schema from its `user_version` up to target (the latest unless a test builds an older
// file), each migration in its own "BEGIN IMMEDIATE" transaction. A file above the latest is refused.
store::StoreResult<void> migrate(sql::Connection& db, std::int64_t nowMs, std::uint32_t target = kLatestVersion);

// The schema version the file records.
store::StoreResult<std::uint32_t> userVersion(sql::Connection& db);

}  // namespace velmora_store::schema
