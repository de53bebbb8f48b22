#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/store/rebuild/LoginGroupMending.hpp"
#include "core/store/rebuild/RebuildingFile.hpp"
#include "core/store/sql/SqlCipher.hpp"
#include "core/store/store/Attempt.hpp"
#include "core/store/store/Store.hpp"

namespace velmora_store::store {

namespace {

namespace fs = std::filesystem;
using rebuild::DamagedTable;
using rebuild::fileError;
using rebuild::removeDatabaseFiles;

constexpr std::int64_t kLargestRowid = std::numeric_limits<std::int64_t>::max();

// What a page that cannot be read answers: SQLCipher's check of the page fails, or SQLite finds
// the page's contents make no sense.
bool isDamage(const sql::DbError& error) {
  return error.primaryCode() == SQLITE_CORRUPT || error.primaryCode() == SQLITE_NOTADB;
}

bool isPlainFileName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
         name.find('\0') == std::string_view::npos;
}

// Names come from the new database's own schema; a quote inside one is doubled all the same, as SQL
// quotes it.
std::string identifier(std::string_view name) {
  std::string quoted = "\"";
  for (const char c : name) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string columnList(const std::vector<std::string>& columns) {
  std::string list;
  for (const std::string& column : columns) list += (list.empty() ? "" : ", ") + identifier(column);
  return list;
}

std::string parameters(std::size_t count) {
  std::string list;
  for (std::size_t n = 1; n <= count; ++n) list += (n == 1 ? "?" : ", ?") + std::to_string(n);
  return list;
}

struct Copied {
  std::uint64_t rows = 0;
  bool whole = true;
};

// Inserts the row `rows` is on into `insert`, its columns from `first` on bound in order.
void insertRow(sql::Statement& insert, sql::Statement& rows, int first = 0) {
  const int columns = rows.columnCount();
  for (int column = first; column < columns; ++column) must(insert.bindColumnOf(column - first + 1, rows, column));
  must(insert.execute());
  insert.reset();
}

// Whether the first row of the table at or past row id `key` can be read. The seek reads only the
// pages on the way down to that row, so it fails exactly when `key` falls in the range of row ids
// that a damaged page of the table covers. Each probe reads in a read transaction of its own.
bool readableFrom(sql::Connection& from, const std::string& table, std::int64_t key) {
  auto probe =
      prepared(from, "SELECT rowid FROM main." + identifier(table) + " WHERE rowid >= ?1 ORDER BY rowid LIMIT 1", key);
  auto row = probe->step();
  if (row) return true;
  if (!isDamage(row.error())) fail(StoreError::from(row.error()));
  return false;
}

// The first row id past the damaged range of row ids that begins right after `after`, or nothing
// when no row past it can be read. A damaged page covers one range of row ids: the search doubles
// its step until a probe lands past the range, then halves the span between the last probe that
// failed and the first that did not, so that it finds the range's end exactly in a few dozen
// probes however many rows the damage holds.
std::optional<std::int64_t> firstReadableAfter(sql::Connection& from, const std::string& table, std::int64_t after) {
  std::int64_t failing = after;
  std::int64_t readable = after;
  for (std::int64_t step = 1;; step = step > kLargestRowid / 2 ? kLargestRowid : step * 2) {
    readable = after > kLargestRowid - step ? kLargestRowid : after + step;
    if (readableFrom(from, table, readable)) break;
    if (readable == kLargestRowid) return std::nullopt;
    failing = readable;
  }
  while (readable - failing > 1) {
    const std::int64_t middle = failing + (readable - failing) / 2;
    (readableFrom(from, table, middle) ? readable : failing) = middle;
  }
  return readable;
}

// Copies a table that has row ids from the damaged file's connection `from` into `to`, in row id
// order. A page that cannot be read ends a pass, and the next pass starts at the first row past
// the damage, so that only the rows of the damaged page go, or under a damaged interior page the
// rows beneath it. Row ids below 1 are never made by this schema, so the search for readable rows
// starts at 1. Each pass reads in a read transaction of its own: after a page that cannot be read,
// the damaged file answers nothing more in the same transaction.
Copied copyByRowid(sql::Connection& from, sql::Connection& to, const std::string& table,
                   const std::vector<std::string>& columns) {
  const std::string select =
      "SELECT rowid, " + columnList(columns) + " FROM main." + identifier(table) + " WHERE rowid >= ?1 ORDER BY rowid";
  // A row id that is not a column of its own is named by nothing, and need not be kept.
  const std::string insert = "INSERT OR REPLACE INTO main." + identifier(table) + " (" + columnList(columns) +
                             ") VALUES (" + parameters(columns.size()) + ")";
  Copied copied;
  // Each pass starts with a seek for the row id it resumes at, which is where the search found the
  // first readable row: a seek for one past the last row read could still lead into the damage.
  std::int64_t next = std::numeric_limits<std::int64_t>::min();
  for (;;) {
    std::optional<std::int64_t> last;
    {
      auto rows = prepared(from, select, next);
      auto in = must(to.prepare(insert));
      for (;;) {
        auto row = rows->step();
        if (!row) {
          if (!isDamage(row.error())) fail(StoreError::from(row.error()));
          break;
        }
        if (!*row) return copied;
        last = must(rows->int64(0));
        insertRow(*in, *rows, 1);
        ++copied.rows;
      }
    }
    copied.whole = false;
    // The damage begins past the last row read or, when the pass read nothing, at its first row.
    const auto resume = firstReadableAfter(from, table, last ? *last : std::max<std::int64_t>(next, 0));
    if (!resume) return copied;
    next = *resume;
  }
}

// Copies a table without row ids in its key order up to the first page that cannot be read, and
// then backwards from its last row down to the damage, so that a damaged page loses its own rows
// only, or under a damaged interior page the rows beneath it. The backward pass stops short of
// the last row the forward pass read.
Copied copyInKeyOrder(sql::Connection& from, sql::Connection& to, const std::string& table,
                      const std::vector<std::string>& columns, const std::vector<std::string>& key) {
  std::string ascending;
  std::string descending;
  for (const std::string& column : key) {
    ascending += (ascending.empty() ? "" : ", ") + identifier(column);
    descending += (descending.empty() ? "" : ", ") + identifier(column) + " DESC";
  }
  const std::string select = "SELECT " + columnList(columns) + " FROM main." + identifier(table);
  const std::string insert = "INSERT OR REPLACE INTO main." + identifier(table) + " (" + columnList(columns) +
                             ") VALUES (" + parameters(columns.size()) + ")";
  Copied copied;
  // Copies rows until the table's end (true) or a page that cannot be read (false).
  auto copy = [&](sql::Statement& rows, auto&& onRow) {
    auto in = must(to.prepare(insert));
    for (;;) {
      auto row = rows.step();
      if (!row) {
        if (!isDamage(row.error())) fail(StoreError::from(row.error()));
        return false;
      }
      if (!*row) return true;
      insertRow(*in, rows);
      ++copied.rows;
      onRow();
    }
  };
  // The backward pass's bounds are the key of the last row read forward, bound as each row comes.
  auto below = must(
      from.prepare(select + " WHERE (" + ascending + ") > (" + parameters(key.size()) + ") ORDER BY " + descending));
  bool readAny = false;
  {
    auto rows = prepared(from, select + " ORDER BY " + ascending);
    const bool whole = copy(*rows, [&] {
      readAny = true;
      for (std::size_t n = 0; n < key.size(); ++n) {
        const auto found = std::find(columns.begin(), columns.end(), key[n]);
        must(below->bindColumnOf(static_cast<int>(n) + 1, *rows, static_cast<int>(found - columns.begin())));
      }
    });
    if (whole) return copied;
  }
  copied.whole = false;
  if (readAny) {
    copy(*below, [] {});
  } else {
    auto rows = prepared(from, select + " ORDER BY " + descending);
    copy(*rows, [] {});
  }
  return copied;
}

struct Table {
  std::string name;
  bool withoutRowid = false;
};

// The tables of the new database in the order they were made, which puts every table after the
// tables it refers to.
std::vector<Table> tablesOf(sql::Connection& db) {
  std::vector<Table> tables;
  auto st = prepared(db,
                     "SELECT name, sql FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
                     "ORDER BY rowid");
  while (must(st->step())) {
    const std::string sql = must(st->text(1));
    tables.push_back({must(st->text(0)), sql.find("WITHOUT ROWID") != std::string::npos});
  }
  return tables;
}

std::vector<std::string> columnsOf(sql::Connection& db, const std::string& table) {
  std::vector<std::string> columns;
  auto st = prepared(db, "SELECT name FROM pragma_table_info(?1, 'main') ORDER BY cid", table);
  while (must(st->step())) columns.push_back(must(st->text(0)));
  return columns;
}

// The columns of a table's primary key, in the key's order.
std::vector<std::string> keyColumnsOf(sql::Connection& db, const std::string& table) {
  std::vector<std::string> columns;
  auto st = prepared(db, "SELECT name FROM pragma_table_info(?1, 'main') WHERE pk > 0 ORDER BY pk", table);
  while (must(st->step())) columns.push_back(must(st->text(0)));
  return columns;
}

bool hasTable(sql::Connection& db, const std::string& table) {
  return queryInt64(db, "SELECT count(*) FROM main.sqlite_master WHERE type = 'table' AND name = ?1", table) > 0;
}

struct Reference {
  std::string table;
  std::int64_t rowid = 0;
  std::string parent;
  std::int64_t key = 0;
};

// Rows that name a row the damage took are mended as the schema would have it had that row been
// deleted: a reference that is cleared then is cleared, any other row goes. (The login groups that
// Nests name are given back before, by mendLoginGroups.) Answers how many rows went, by table.
std::map<std::string, std::uint64_t> mendReferences(sql::Connection& db) {
  std::map<std::string, std::uint64_t> dropped;
  // Each pass can leave rows that named the rows it took; the schema's references are a few deep.
  for (int pass = 0; pass < 16; ++pass) {
    std::vector<Reference> broken;
    {
      auto check = prepared(db, "PRAGMA main.foreign_key_check");
      while (must(check->step())) {
        // Only tables with row ids have references in this schema.
        auto rowid = must(check->optionalInt64(1));
        if (!rowid) continue;
        broken.push_back({must(check->text(0)), *rowid, must(check->text(2)), must(check->int64(3))});
      }
    }
    if (broken.empty()) break;
    for (const Reference& reference : broken) {
      auto key = prepared(db, "SELECT \"from\", on_delete FROM pragma_foreign_key_list(?1, 'main') WHERE id = ?2",
                          reference.table, reference.key);
      if (!must(key->step())) fail(StoreError::from(sql::DbError::noRows()));
      const std::string column = must(key->text(0));
      const std::string onDelete = must(key->text(1));
      if (onDelete == "SET NULL") {
        execute(
            db,
            "UPDATE main." + identifier(reference.table) + " SET " + identifier(column) + " = NULL WHERE rowid = ?1",
            reference.rowid);
      } else {
        dropped[reference.table] += static_cast<std::uint64_t>(
            execute(db, "DELETE FROM main." + identifier(reference.table) + " WHERE rowid = ?1", reference.rowid));
      }
    }
  }
  return dropped;
}

// Copies every row that can be read through `damaged`, the damaged file's connection, into the
// new database `to`, which has the full schema. Answers the tables that lost rows; the login
// groups count as such only when a Nest's logins are not certainly back where they were.
std::vector<DamagedTable> copyReadable(sql::Connection& damaged, sql::Connection& to,
                                       const std::set<std::string>& separateStores, std::int64_t nowMs) {
  rebuild::GroupClues clues{rebuild::sharedGroupIn(to), rebuild::sharedGroupOf(damaged), separateStores};
  // References are mended once every table is in; until then a row may come before the row it
  // names. The damaged file's shared login group takes the place of the new file's own, which its
  // trigger would refuse were a replaced row's triggers run (this build of SQLite runs them).
  must(to.executeBatch("PRAGMA foreign_keys = 0; PRAGMA recursive_triggers = 0"));
  auto lost = transact(to, [&] {
    std::vector<std::pair<std::string, Copied>> copied;
    for (const Table& table : tablesOf(to)) {
      if (!hasTable(damaged, table.name)) continue;
      const auto columns = columnsOf(to, table.name);
      copied.emplace_back(table.name, table.withoutRowid ? copyInKeyOrder(damaged, to, table.name, columns,
                                                                          keyColumnsOf(to, table.name))
                                                         : copyByRowid(damaged, to, table.name, columns));
    }
    const bool groupsBack = rebuild::mendLoginGroups(to, clues, nowMs);
    const auto dropped = mendReferences(to);
    std::vector<DamagedTable> tables;
    for (const auto& [name, rows] : copied) {
      const auto went = dropped.find(name);
      const std::uint64_t gone = went == dropped.end() ? 0 : went->second;
      if (rows.whole && gone == 0) continue;
      // Groups that no Nest names any more go at the next change of the Nests; nothing of them is
      // lost to the user.
      if (name == "login_groups" && groupsBack && gone == 0) continue;
      tables.push_back({name, rows.rows - std::min(gone, rows.rows), !rows.whole});
    }
    return tables;
  });
  must(to.executeBatch("PRAGMA foreign_keys = 1; PRAGMA recursive_triggers = 1"));
  return lost;
}

// Builds the new database at `rebuilding` from the damaged one and closes it, with no log beside
// it, ready to take another file's name.
StoreResult<std::vector<DamagedTable>> build(const fs::path& rebuilding, sql::Connection& damaged, const KeptKey& key,
                                             const std::set<std::string>& separateStores, std::int64_t nowMs) {
  auto built = Store::open(rebuilding.string(), key.view(), nowMs);
  if (!built) return std::unexpected(built.error());
  sql::Connection& to = built->connection();
  return attempt([&] {
    auto lost = copyReadable(damaged, to, separateStores, nowMs);
    auto mode = prepared(to, "PRAGMA main.journal_mode = DELETE");
    if (!must(mode->step()) || must(mode->text(0)) != "delete") fail(StoreError::from(sql::DbError::unexpected()));
    return lost;
  });
}

// An open folder, closed when it goes.
class Folder {
 public:
  explicit Folder(const fs::path& path) : fd_(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
  ~Folder() {
    if (fd_ >= 0) ::close(fd_);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

bool existsIn(int folder, const std::string& name) {
  struct stat info {};
  return ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
}

// Whether two names in the folder are one file.
bool sameFile(int folder, const std::string& one, const std::string& other) {
  struct stat a {};
  struct stat b {};
  return ::fstatat(folder, one.c_str(), &a, AT_SYMLINK_NOFOLLOW) == 0 &&
         ::fstatat(folder, other.c_str(), &b, AT_SYMLINK_NOFOLLOW) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Puts the rebuilt file in the damaged one's place. The damaged file first gets its kept name as
// well (a second link to it, or a copy where the file system has none), its log and index go with
// it, and then the rebuilt file takes the database's name in one step: at every moment the name
// holds a whole database. A kept name that is already a second link to the damaged file (a rebuild
// ended before its swap left it) is used as it is. The damaged file's connection has ended.
StoreResult<void> swapIn(const fs::path& database, std::string_view keptName, const fs::path& rebuilding) {
  Folder folder(database.parent_path());
  if (folder.fd() < 0) return std::unexpected(fileError(errno));
  const std::string name = database.filename().string();
  const std::string kept(keptName);
  bool madeKept = true;
  if (::linkat(folder.fd(), name.c_str(), folder.fd(), kept.c_str(), 0) != 0) {
    const int code = errno;
    if (code == EEXIST) {
      if (!sameFile(folder.fd(), name, kept)) return std::unexpected(fileError(code));
      madeKept = false;
    } else {
      std::error_code copyError;
      fs::copy_file(database, database.parent_path() / kept, fs::copy_options::none, copyError);
      if (copyError) {
        std::error_code ignored;
        fs::remove(database.parent_path() / kept, ignored);
        return std::unexpected(fileError(copyError.value()));
      }
    }
  }
  auto undo = [&](int code) -> StoreResult<void> {
    for (const char* suffix : {"-wal", "-shm"}) {
      const std::string side = kept + suffix;
      if (existsIn(folder.fd(), side)) ::renameat(folder.fd(), side.c_str(), folder.fd(), (name + suffix).c_str());
    }
    if (madeKept) ::unlinkat(folder.fd(), kept.c_str(), 0);
    return std::unexpected(fileError(code));
  };
  // A log left under the database's name would be read into the new file as if it were its own.
  for (const char* suffix : {"-wal", "-shm"}) {
    const std::string side = name + suffix;
    if (!existsIn(folder.fd(), side)) continue;
    if (::renameat(folder.fd(), side.c_str(), folder.fd(), (kept + suffix).c_str()) != 0) return undo(errno);
  }
  if (::renameat(folder.fd(), rebuilding.filename().c_str(), folder.fd(), name.c_str()) != 0) return undo(errno);
  ::fsync(folder.fd());
  return {};
}

}  // namespace

StoreResult<std::vector<DamagedTable>> Store::rebuild_damaged(std::string_view kept_name, std::int64_t nowMs,
                                                              const std::set<std::string>& separate_stores) {
  if (!db_ || path_.empty() || !isPlainFileName(kept_name) || rebuild::isRebuildingName(kept_name)) {
    return std::unexpected(StoreError::from(sql::DbError::unexpected()));
  }
  const fs::path database(path_);
  if (kept_name == database.filename().string()) return std::unexpected(StoreError::from(sql::DbError::unexpected()));
  // What runs that ended during a rebuild left is of no use; a running program's stays its own.
  rebuild::sweepLeftRebuilds(database.parent_path());
  auto rebuilding = rebuild::makeRebuildingFile(database.parent_path());
  if (!rebuilding) return std::unexpected(rebuilding.error());
  auto damaged = build(*rebuilding, *db_, key_, separate_stores, nowMs);
  if (!damaged) {
    removeDatabaseFiles(*rebuilding);
    return damaged;
  }
  // Ending the damaged file's connection folds its log into it, so that the kept file is whole.
  db_.reset();
  auto swapped = swapIn(database, kept_name, *rebuilding);
  if (!swapped) removeDatabaseFiles(*rebuilding);
  // Whichever file now has the database's name, the rebuilt one or (when the swap failed) the
  // damaged one, is opened again.
  auto reopened = Store::open(path_, key_.view(), nowMs);
  if (!reopened) return std::unexpected(reopened.error());
  db_ = std::move(reopened->db_);
  if (!swapped) return std::unexpected(swapped.error());
  return damaged;
}

}  // namespace velmora_store::store
