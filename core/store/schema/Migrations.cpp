/*
 * Holds the SQL text of every schema step and the code that runs them against an open connection.
 * migrate reads the file's recorded version through userVersion, then runs one text per missing
 * version, each in its own transaction that also records the new version. The version number and
 * the schema therefore move together, and an interrupted upgrade can go on from the last committed
 * step. The first step also inserts the shared login group, whose id SQLite computes from
 * kUuidExpression.
 */
#include "core/store/schema/Migrations.hpp"

#include <fmt/format.h>

#include <string>

namespace velmora_store::schema {

// The pieces give 8-4-4-4-12 digits. hex(randomblob(2)) has four digits and substr(..., 2) drops
// the first, leaving three to follow the fixed version digit 4. The mask random() & 3 gives 0 to 3
// even for a negative number, so 1 + that picks one of the four characters '8', '9', 'A' or 'B'.
const char* const kUuidExpression =
    "hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-4' || substr(hex(randomblob(2)), 2) || '-' || "
    "substr('89AB', 1 + (random() & 3), 1) || substr(hex(randomblob(2)), 2) || '-' || hex(randomblob(6))";

namespace {

// The partial unique index covers just the rows of kind 'shared', so a second shared group is
// refused while 'separate' and 'dev' groups may repeat. The two triggers then stop that one group
// from being deleted or given another kind. A visit refers to its nest with SET NULL, so history
// outlives a deleted nest, while deleting a history item takes its visits along.
constexpr const char* kMigration1 = R"sql(
CREATE TABLE login_groups (
  id TEXT NOT NULL PRIMARY KEY,
  kind TEXT NOT NULL CHECK (kind IN ('shared', 'separate', 'dev')),
  created_at INTEGER NOT NULL
) STRICT;
CREATE UNIQUE INDEX login_groups_one_shared ON login_groups (kind) WHERE kind = 'shared';
CREATE TRIGGER login_groups_keep_shared BEFORE DELETE ON login_groups WHEN OLD.kind = 'shared'
BEGIN
  SELECT RAISE(ABORT, 'the shared login group stays');
END;
CREATE TRIGGER login_groups_keep_shared_kind BEFORE UPDATE OF kind ON login_groups WHEN OLD.kind = 'shared'
BEGIN
  SELECT RAISE(ABORT, 'the shared login group keeps its kind');
END;
CREATE TABLE nests (
  id TEXT NOT NULL PRIMARY KEY,
  name TEXT NOT NULL,
  position INTEGER NOT NULL,
  login_group_id TEXT NOT NULL REFERENCES login_groups (id) ON DELETE RESTRICT,
  created_at INTEGER NOT NULL
) STRICT;
CREATE TABLE history_items (
  id INTEGER NOT NULL PRIMARY KEY,
  url TEXT NOT NULL UNIQUE,
  title TEXT NOT NULL DEFAULT ''
) STRICT;
CREATE TABLE history_visits (
  id INTEGER NOT NULL PRIMARY KEY,
  item_id INTEGER NOT NULL REFERENCES history_items (id) ON DELETE CASCADE,
  visited_at INTEGER NOT NULL,
  nest_id TEXT REFERENCES nests (id) ON DELETE SET NULL
) STRICT;
CREATE INDEX history_visits_visited_at ON history_visits (visited_at);
CREATE INDEX history_visits_item ON history_visits (item_id);
)sql";

// The new column is nullable, so existing nests simply read NULL. The trigger runs before each
// single row goes: deleting all of three nests in one statement passes at counts 3 and 2 and
// aborts at 1, and ABORT then undoes the whole statement, so all three remain.
constexpr const char* kMigration2 = R"sql(
ALTER TABLE nests ADD COLUMN kept_login_group_id TEXT REFERENCES login_groups (id) ON DELETE SET NULL;
CREATE TRIGGER nests_keep_one BEFORE DELETE ON nests WHEN (SELECT count(*) FROM nests) <= 1
BEGIN
  SELECT RAISE(ABORT, 'the last Nest stays');
END;
)sql";

// The primary key over site and kind allows one answer per device for a site, which is what the
// upsert in remember_permission conflicts on.
constexpr const char* kMigration3 = R"sql(
CREATE TABLE site_permissions (
  site TEXT NOT NULL,
  kind TEXT NOT NULL CHECK (kind IN ('camera', 'microphone')),
  answer TEXT NOT NULL CHECK (answer IN ('allow', 'deny')),
  answered_at INTEGER NOT NULL,
  PRIMARY KEY (site, kind)
) WITHOUT ROWID, STRICT;
)sql";

// The table-level CHECKs tie the nullable columns to the outcome by comparing two truth values. A
// 'failed' row needs ended_ms and failure and must have no status; a 'running' row must have none
// of the three. The column CHECKs let NULL through, because a CHECK fails only when its result is
// false.
constexpr const char* kMigration4 = R"sql(
CREATE TABLE connections (
  id INTEGER PRIMARY KEY,
  kind TEXT NOT NULL,
  host TEXT NOT NULL,
  started_ms INTEGER NOT NULL,
  ended_ms INTEGER,
  outcome TEXT NOT NULL CHECK (outcome IN ('running', 'done', 'failed', 'stopped', 'unfinished')),
  status INTEGER CHECK (status BETWEEN 0 AND 65535),
  failure TEXT CHECK (failure IN ('offline', 'timed-out', 'not-private', 'other')),
  sent INTEGER CHECK (sent >= 0),
  received INTEGER CHECK (received >= 0),
  CHECK ((ended_ms IS NULL) = (outcome IN ('running', 'unfinished'))),
  CHECK ((status IS NOT NULL) = (outcome = 'done')),
  CHECK ((failure IS NOT NULL) = (outcome = 'failed'))
) STRICT;
CREATE INDEX connections_by_start ON connections (started_ms);
)sql";

// Rebuilds the table to loosen one rule: a 'done' row may now lack a status, though a status still
// requires 'done'. Each row valid under the old rules is valid under the new ones, so the copy
// cannot trip a CHECK. The index is created again because DROP TABLE removed it along with the old
// table.
constexpr const char* kMigration5 = R"sql(
CREATE TABLE connections_v5 (
  id INTEGER PRIMARY KEY,
  kind TEXT NOT NULL,
  host TEXT NOT NULL,
  started_ms INTEGER NOT NULL,
  ended_ms INTEGER,
  outcome TEXT NOT NULL CHECK (outcome IN ('running', 'done', 'failed', 'stopped', 'unfinished')),
  status INTEGER CHECK (status BETWEEN 0 AND 65535),
  failure TEXT CHECK (failure IN ('offline', 'timed-out', 'not-private', 'other')),
  sent INTEGER CHECK (sent >= 0),
  received INTEGER CHECK (received >= 0),
  CHECK ((ended_ms IS NULL) = (outcome IN ('running', 'unfinished'))),
  CHECK (status IS NULL OR outcome = 'done'),
  CHECK ((failure IS NOT NULL) = (outcome = 'failed'))
) STRICT;
INSERT INTO connections_v5 (id, kind, host, started_ms, ended_ms, outcome, status, failure, sent, received)
  SELECT id, kind, host, started_ms, ended_ms, outcome, status, failure, sent, received FROM connections;
DROP TABLE connections;
ALTER TABLE connections_v5 RENAME TO connections;
CREATE INDEX connections_by_start ON connections (started_ms);
)sql";

// The window and folder_key columns carry no foreign key. save_session relies on that: it deletes
// and rewrites windows and folders while the tab rows, with their stored state, stay in place. The
// default on state serves inserts that leave the column out.
constexpr const char* kMigration6 = R"sql(
CREATE TABLE session_windows (
  position INTEGER NOT NULL PRIMARY KEY,
  x REAL NOT NULL,
  y REAL NOT NULL,
  width REAL NOT NULL,
  height REAL NOT NULL,
  nest_id TEXT REFERENCES nests (id) ON DELETE SET NULL
) STRICT;
CREATE TABLE session_folders (
  key TEXT NOT NULL PRIMARY KEY,
  window INTEGER NOT NULL,
  nest_id TEXT NOT NULL REFERENCES nests (id) ON DELETE CASCADE,
  position INTEGER NOT NULL,
  name TEXT NOT NULL,
  is_open INTEGER NOT NULL CHECK (is_open IN (0, 1))
) STRICT;
CREATE TABLE session_tabs (
  key TEXT NOT NULL PRIMARY KEY,
  window INTEGER NOT NULL,
  nest_id TEXT NOT NULL REFERENCES nests (id) ON DELETE CASCADE,
  folder_key TEXT,
  position INTEGER NOT NULL,
  url TEXT,
  title TEXT NOT NULL,
  shows_history INTEGER NOT NULL CHECK (shows_history IN (0, 1)),
  is_active INTEGER NOT NULL CHECK (is_active IN (0, 1)),
  state BLOB NOT NULL DEFAULT x''
) STRICT;
)sql";

// pinned_tabs holds the pinned tabs themselves, and session_pinned holds a window's copies of
// them. Deleting a pinned tab cascades to its copies and from there to session_active_pinned,
// whose key allows one active copy per window and nest.
constexpr const char* kMigration7 = R"sql(
CREATE TABLE pinned_tabs (
  key TEXT NOT NULL PRIMARY KEY,
  position INTEGER NOT NULL,
  url TEXT NOT NULL,
  title TEXT NOT NULL
) STRICT;
CREATE TABLE session_pinned (
  key TEXT NOT NULL PRIMARY KEY,
  window INTEGER NOT NULL,
  pinned_key TEXT NOT NULL REFERENCES pinned_tabs (key) ON DELETE CASCADE,
  url TEXT,
  title TEXT NOT NULL,
  state BLOB NOT NULL DEFAULT x''
) STRICT;
CREATE TABLE session_active_pinned (
  window INTEGER NOT NULL,
  nest_id TEXT NOT NULL REFERENCES nests (id) ON DELETE CASCADE,
  copy_key TEXT NOT NULL REFERENCES session_pinned (key) ON DELETE CASCADE,
  PRIMARY KEY (window, nest_id)
) STRICT;
)sql";

// The CHECK refuses a level of zero or below, so such a write fails instead of being stored.
constexpr const char* kMigration8 = R"sql(
CREATE TABLE site_zoom (
  site TEXT NOT NULL PRIMARY KEY,
  level REAL NOT NULL CHECK (level > 0),
  changed_at INTEGER NOT NULL
) WITHOUT ROWID, STRICT;
)sql";

// Whether a saved tab's page was showing a dialog when the session was written: such a tab comes
// back resting instead of loading by itself.
constexpr const char* kMigration9 = R"sql(
ALTER TABLE session_tabs ADD COLUMN held_by_dialog INTEGER NOT NULL DEFAULT 0 CHECK (held_by_dialog IN (0, 1));
ALTER TABLE session_pinned ADD COLUMN held_by_dialog INTEGER NOT NULL DEFAULT 0 CHECK (held_by_dialog IN (0, 1));
)sql";

// Whether a saved window was maximized; its saved size stays the one from before.
constexpr const char* kMigration10 = R"sql(
ALTER TABLE session_windows ADD COLUMN maximized INTEGER NOT NULL DEFAULT 0 CHECK (maximized IN (0, 1));
)sql";

// Migration 1 makes the shared login group; no other migration has a step.
store::StoreResult<void> insertSharedGroup(sql::Connection& db, std::int64_t nowMs) {
  // Built once, on the first call. The id is computed inside the statement, so the time is the one
  // value to bind.
  static const std::string text =
      std::string("INSERT INTO login_groups (id, kind, created_at) VALUES (") + kUuidExpression + ", 'shared', ?1)";
  auto st = db.prepare(text);
  if (!st) return std::unexpected(store::StoreError::from(st.error()));
  if (auto b = (*st)->bind(1, nowMs); !b) return std::unexpected(store::StoreError::from(b.error()));
  if (auto done = (*st)->execute(); !done) return std::unexpected(store::StoreError::from(done.error()));
  return {};
}

}  // namespace

// The array's length is kLatestVersion, so a new migration needs both the raised constant and its
// text here. A text too many does not compile, but a missing one does and leaves a null pointer at
// the end.
const std::array<const char*, kLatestVersion>& migrationTexts() {
  static const std::array<const char*, kLatestVersion> texts = {kMigration1, kMigration2, kMigration3, kMigration4,
                                                                kMigration5, kMigration6, kMigration7, kMigration8,
                                                                kMigration9, kMigration10};
  return texts;
}

// A newly created database answers 0, which makes migrate start with migration 1.
store::StoreResult<std::uint32_t> userVersion(sql::Connection& db) {
  auto st = db.prepare("PRAGMA user_version");
  if (!st) return std::unexpected(store::StoreError::from(st.error()));
  auto row = (*st)->step();
  if (!row) return std::unexpected(store::StoreError::from(row.error()));
  if (!*row) return std::unexpected(store::StoreError::from(sql::DbError::noRows()));
  auto version = (*st)->int64(0);
  if (!version) return std::unexpected(store::StoreError::from(version.error()));
  // The pragma stores a signed 32-bit number; read as unsigned, as the file format defines.
  return static_cast<std::uint32_t>(*version);
}

// A file at version 7 with target 10 runs versions 8, 9 and 10, which are the texts at indexes 7,
// 8 and 9. A file already at or above the target is left as it is. The target must not exceed
// kLatestVersion, because it bounds the index into the texts.
store::StoreResult<void> migrate(sql::Connection& db, std::int64_t nowMs, std::uint32_t target) {
  auto found = userVersion(db);
  if (!found) return std::unexpected(found.error());
  // A negative stored version is refused here too: -1 reads as 4294967295.
  if (*found > kLatestVersion) return std::unexpected(store::StoreError{store::StoreError::NewerVersion{*found}});

  for (std::uint32_t version = *found + 1; version <= target; ++version) {
    auto run = [&]() -> store::StoreResult<void> {
      // IMMEDIATE takes the write lock at the start, so a competing writer shows up here and not
      // halfway through the schema changes.
      if (auto r = db.executeBatch("BEGIN IMMEDIATE"); !r) return std::unexpected(store::StoreError::from(r.error()));
      if (auto r = db.executeBatch(migrationTexts()[version - 1]); !r) {
        return std::unexpected(store::StoreError::from(r.error()));
      }
      if (version == 1) {
        if (auto r = insertSharedGroup(db, nowMs); !r) return r;
      }
      const std::string setVersion = fmt::format("PRAGMA user_version = {}", version);
      if (auto r = db.executeBatch(setVersion.c_str()); !r) return std::unexpected(store::StoreError::from(r.error()));
      if (auto r = db.executeBatch("COMMIT"); !r) return std::unexpected(store::StoreError::from(r.error()));
      return {};
    };
    auto result = run();
    // After a commit no transaction is open, and SQLite ends one by itself on some errors, so
    // ROLLBACK runs just when one remains. Its own result is dropped so that the caller gets the
    // error that stopped the migration.
    if (db.inTransaction()) (void)db.executeBatch("ROLLBACK");
    // Steps committed before this one stay: a failure in version 5 leaves the file at version 4.
    if (!result) return result;
  }
  return {};
}

}  // namespace velmora_store::schema
