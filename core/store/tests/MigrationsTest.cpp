/*
 * Creates encrypted files at schema versions 4, 5, 8 and 9, fills them with plain SQL, and checks
 * that opening them with the store brings them to the latest version with their rows intact.
 * makeFileAt does the creating and closes its connection, so the store then opens the file afresh.
 * Each upgrade test probes both what must survive and what the newer schema adds. The last test
 * opens an up-to-date file a second time.
 */
#include "core/store/schema/Migrations.hpp"
#include "core/store/store/Attempt.hpp"
#include "core/store/tests/StoreTestSupport.hpp"

namespace velmora_store {
namespace {

using testing::kKey;
using testing::TempFolder;

// Makes an encrypted file at an older schema version, as an older release left it.
void makeFileAt(const std::string& path, std::uint32_t version, const char* rows) {
  auto db = sql::Connection::open(path, sql::OpenTarget::file);
  ASSERT_TRUE(db);
  // SQLCipher needs the key before anything reads the file, and the compatibility setting directly
  // after it.
  ASSERT_TRUE((*db)->key(kKey));
  ASSERT_TRUE((*db)->executeBatch("PRAGMA cipher_compatibility = 4; PRAGMA foreign_keys = 1;"));
  // Stops at the requested version instead of the latest. The time 77 differs from the 99 used
  // when the store opens the file, so a row's created_at shows which of the two runs made it.
  ASSERT_TRUE(schema::migrate(**db, 77, version));
  ASSERT_EQ(*schema::userVersion(**db), version);
  ASSERT_TRUE((*db)->executeBatch(rows));
}

// Meant for count queries, which yield exactly one row even when nothing matches.
std::int64_t countOf(store::Store& s, const std::string& query) {
  return *store::attempt([&] { return store::queryInt64(s.connection(), query); });
}

TEST(Migrations, AVersionFourFileKeepsItsConnectionsAndRelaxesTheStatusCheck) {
  TempFolder folder;
  const auto path = folder.file("v4.db");
  makeFileAt(path, 4,
             "INSERT INTO connections (id, kind, host, started_ms, ended_ms, outcome, status) VALUES "
             "(41, 'k', 'a.example', 1, 2, 'done', 200);"
             "INSERT INTO login_groups VALUES ('SEP', 'separate', 3);"
             "INSERT INTO nests (id, name, position, login_group_id, created_at) VALUES ('N', 'Old', 0, 'SEP', 3);");
  {
    // This connection closes at the end of the block, before the store opens the same file. It has
    // to set the key again, as a key belongs to a connection and not to the file.
    auto db = sql::Connection::open(path, sql::OpenTarget::file);
    ASSERT_TRUE((*db)->key(kKey));
    ASSERT_TRUE((*db)->executeBatch("PRAGMA cipher_compatibility = 4;"));
    // The version-4 form refuses a done row without a status.
    EXPECT_FALSE((*db)->executeBatch(
        "INSERT INTO connections (kind, host, started_ms, ended_ms, outcome) VALUES ('k', 'h', 1, 2, 'done')"));
  }
  // Opening is what runs the outstanding migrations, here from version 4 onwards.
  auto s = store::Store::open(path, kKey, 99);
  ASSERT_TRUE(s);
  EXPECT_EQ(*schema::userVersion(s->connection()), schema::kLatestVersion);
  EXPECT_EQ(countOf(*s, "SELECT count(*) FROM connections WHERE id = 41 AND status = 200"), 1);
  // The same insert that was refused above is now accepted.
  EXPECT_TRUE(s->connection().executeBatch(
      "INSERT INTO connections (kind, host, started_ms, ended_ms, outcome) VALUES ('k', 'h', 1, 2, 'done')"));
  // The relaxed check still has limits: a failed row may not carry both a status and a failure.
  EXPECT_FALSE(s->connection().executeBatch(
      "INSERT INTO connections (kind, host, started_ms, ended_ms, outcome, status, failure) VALUES ('k', 'h', 1, 2, "
      "'failed', 500, 'other')"));
  // The Nest of the old file gained its kept-group column and still uses its group.
  auto nests = s->nests();
  ASSERT_EQ(nests->size(), 1u);
  EXPECT_EQ((*nests)[0].group_id, "SEP");
  EXPECT_FALSE((*nests)[0].kept_group_id);
  // The shared group from the first run is still the only one and keeps its time of 77.
  EXPECT_EQ(countOf(*s, "SELECT count(*) FROM login_groups WHERE kind = 'shared' AND created_at = 77"), 1);
}

TEST(Migrations, AVersionFiveFileGetsTheSessionPinnedAndZoomTables) {
  TempFolder folder;
  const auto path = folder.file("v5.db");
  makeFileAt(path, 5,
             "INSERT INTO history_items (id, url, title) VALUES (1, 'https://a.example/', 'A');"
             "INSERT INTO history_visits (item_id, visited_at) VALUES (1, 5);");
  auto s = store::Store::open(path, kKey, 99);
  ASSERT_TRUE(s);
  EXPECT_EQ(*schema::userVersion(s->connection()), schema::kLatestVersion);
  EXPECT_EQ(s->recent_pages(10)->size(), 1u);
  // This call and the next succeed only if their tables exist, and the empty session below shows
  // that its table can be read.
  ASSERT_TRUE(s->set_site_zoom("https://a.example", 1.1, 1));
  ASSERT_TRUE(s->save_pinned_tabs({{"P", "https://p.example/", "P"}}));
  EXPECT_TRUE(s->session()->empty());
}

TEST(Migrations, AVersionEightSessionKeepsItsTabsNoneHeldByADialog) {
  TempFolder folder;
  const auto path = folder.file("v8.db");
  // The shared group is made by the migrations under an id this test does not know, so the nest
  // looks it up by kind.
  makeFileAt(path, 8,
             "INSERT INTO nests (id, name, position, login_group_id, created_at) SELECT 'N', 'Home', 0, id, 3 FROM "
             "login_groups WHERE kind = 'shared';"
             "INSERT INTO session_windows (position, x, y, width, height, nest_id) VALUES (0, 0, 0, 800, 600, 'N');"
             "INSERT INTO session_tabs (key, window, nest_id, position, url, title, shows_history, is_active) "
             "VALUES ('T', 0, 'N', 0, 'https://a.example/', 'A', 0, 1);"
             "INSERT INTO pinned_tabs (key, position, url, title) VALUES ('P', 0, 'https://p.example/', 'P');"
             "INSERT INTO session_pinned (key, window, pinned_key, url, title) VALUES ('C', 0, 'P', NULL, 'P');");
  auto s = store::Store::open(path, kKey, 99);
  ASSERT_TRUE(s);
  EXPECT_EQ(*schema::userVersion(s->connection()), schema::kLatestVersion);
  auto session = s->session();
  ASSERT_TRUE(session);
  ASSERT_EQ(session->size(), 1u);
  ASSERT_EQ((*session)[0].tabs.size(), 1u);
  EXPECT_EQ((*session)[0].tabs[0].url, "https://a.example/");
  // The old row had no such column; the migration must fill it with false, for ordinary tabs and
  // pinned ones alike.
  EXPECT_FALSE((*session)[0].tabs[0].held_by_dialog);
  ASSERT_EQ((*session)[0].pinned.size(), 1u);
  EXPECT_FALSE((*session)[0].pinned[0].held_by_dialog);
  // Only 0 and 1 are allowed. The refusal depends on the row inserted above, since an update that
  // touches no row checks nothing.
  EXPECT_FALSE(s->connection().executeBatch("UPDATE session_tabs SET held_by_dialog = 2"));
}

TEST(Migrations, AVersionNineWindowKeepsItsSizeAndIsNotMaximized) {
  TempFolder folder;
  const auto path = folder.file("v9.db");
  makeFileAt(path, 9,
             "INSERT INTO nests (id, name, position, login_group_id, created_at) SELECT 'N', 'Home', 0, id, 3 FROM "
             "login_groups WHERE kind = 'shared';"
             "INSERT INTO session_windows (position, x, y, width, height, nest_id) VALUES (0, 0, 0, 1024, 700, 'N');");
  auto s = store::Store::open(path, kKey, 99);
  ASSERT_TRUE(s);
  EXPECT_EQ(*schema::userVersion(s->connection()), schema::kLatestVersion);
  auto session = s->session();
  ASSERT_TRUE(session);
  ASSERT_EQ(session->size(), 1u);
  // A size other than the 800 by 600 of the test before, which must come through the added column
  // unchanged.
  EXPECT_EQ((*session)[0].width, 1024);
  EXPECT_EQ((*session)[0].height, 700);
  EXPECT_FALSE((*session)[0].maximized);
  // As with the dialog flag, the existing window row is what makes the check run.
  EXPECT_FALSE(s->connection().executeBatch("UPDATE session_windows SET maximized = 2"));
}

TEST(Migrations, AFileAtTheLatestVersionRunsNoMigration) {
  TempFolder folder;
  const auto path = folder.file("latest.db");
  // The store is a temporary that closes at the end of this statement, so the next opening starts
  // from the file alone.
  ASSERT_TRUE(store::Store::open(path, kKey, 1));
  auto again = store::Store::open(path, kKey, 2);
  ASSERT_TRUE(again);
  // Running the migrations again could add a second shared group, so a single row shows that they
  // were skipped.
  EXPECT_EQ(countOf(*again, "SELECT count(*) FROM login_groups"), 1);
}

}  // namespace
}  // namespace velmora_store
