#include "core/store/store/Store.hpp"

#include "core/store/schema/Migrations.hpp"

namespace velmora_store::store {

namespace {

bool isKeyText(std::string_view keyHex) {
  if (keyHex.size() != 64) return false;
  for (const char c : keyHex) {
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!hex) return false;
  }
  return true;
}

// A plain SQLite would take the key and ignore it; only SQLCipher answers this pragma.
bool cipherAnswers(sql::Connection& db) {
  auto st = db.prepare("PRAGMA cipher_version");
  if (!st) return false;
  auto row = (*st)->step();
  return row && *row;
}

}  // namespace

StoreResult<Store> Store::open(std::string_view path, std::string_view keyHex, std::int64_t nowMs) {
  if (!isKeyText(keyHex)) return std::unexpected(StoreError{StoreError::BadKey{}});
  auto db = sql::Connection::open(path, sql::OpenTarget::file);
  if (!db) return std::unexpected(StoreError::from(db.error()));
  // From here on a failure drops the connection, which closes it.
  if (!cipherAnswers(**db)) return std::unexpected(StoreError::from(sql::DbError::unexpected()));
  if (auto keyed = (*db)->key(keyHex); !keyed) return std::unexpected(StoreError::from(keyed.error()));
  if (auto level = (*db)->executeBatch("PRAGMA cipher_compatibility = 4;"); !level) {
    return std::unexpected(StoreError::from(level.error()));
  }

  // The first read under the key tells a wrong key or a foreign file: the first page does not
  // decrypt, which SQLCipher answers as SQLITE_NOTADB. SQLITE_CORRUPT means that the key did
  // decrypt it and the file is damaged further on (cut short, say); that is told as what it is.
  auto probe = [&]() -> sql::Result<void> {
    auto st = (*db)->prepare("SELECT count(*) FROM sqlite_master");
    if (!st) return std::unexpected(st.error());
    auto row = (*st)->step();
    if (!row) return std::unexpected(row.error());
    if (!*row) return std::unexpected(sql::DbError::noRows());
    return {};
  }();
  if (!probe) {
    if (probe.error().primaryCode() == 26) return std::unexpected(StoreError{StoreError::NotOpenable{}});
    return std::unexpected(StoreError::from(probe.error()));
  }
  auto store = finishOpening(std::move(*db), nowMs);
  if (store) {
    store->path_ = std::string(path);
    store->key_ = KeptKey(keyHex);
  }
  return store;
}

StoreResult<Store> Store::open_in_memory(std::int64_t nowMs) {
  auto db = sql::Connection::open(":memory:", sql::OpenTarget::memory);
  if (!db) return std::unexpected(StoreError::from(db.error()));
  return finishOpening(std::move(*db), nowMs);
}

StoreResult<Store> Store::open_without_key(std::string_view path, std::int64_t nowMs) {
  auto db = sql::Connection::open(path, sql::OpenTarget::file);
  if (!db) return std::unexpected(StoreError::from(db.error()));
  return finishOpening(std::move(*db), nowMs);
}

StoreResult<Store> Store::finishOpening(std::unique_ptr<sql::Connection> db, std::int64_t nowMs) {
  if (auto r = db->executeBatch("PRAGMA foreign_keys = 1"); !r) return std::unexpected(StoreError::from(r.error()));
  // The mode the database answers is not checked: an in-memory database answers "memory".
  if (auto r = db->executeBatch("PRAGMA journal_mode = WAL"); !r) return std::unexpected(StoreError::from(r.error()));
  if (auto r = db->executeBatch("PRAGMA synchronous = NORMAL"); !r) {
    return std::unexpected(StoreError::from(r.error()));
  }
  // A page cache of 32 MiB: an encrypted page is decrypted each time it is read into the cache, so
  // the default 2 MiB would decrypt most of the history again on every search.
  if (auto r = db->executeBatch("PRAGMA cache_size = -32768"); !r) return std::unexpected(StoreError::from(r.error()));
  if (auto r = schema::migrate(*db, nowMs); !r) return std::unexpected(r.error());
  return Store(std::move(db));
}

}  // namespace velmora_store::store
