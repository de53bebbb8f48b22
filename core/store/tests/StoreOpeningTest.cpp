/*
 * Checks how a store is opened and how its failures are named. Opening tells apart a malformed
 * key, a file the key does not open, a damaged database and a schema newer than the program knows,
 * and callers depend on these staying distinct. The tests that use files work in a temporary
 * folder and close one store before they alter or reopen its file. The last group checks how
 * SQLite result codes become StoreError values and that a failed transaction leaves nothing
 * behind.
 */
#include <fstream>
#include <regex>

#include "core/store/schema/Migrations.hpp"
#include "core/store/store/Attempt.hpp"
#include "core/store/tests/StoreTestSupport.hpp"

namespace velmora_store {
namespace {

using store::Store;
using store::StoreError;
using testing::kKey;
using testing::kOtherKey;
using testing::TempFolder;

// Returns the first 16 bytes, the length of the marker at the start of an unencrypted SQLite file.
// If the file is missing or shorter, the rest stays NUL, so the result always has 16 characters.
std::string headerOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string header(16, '\0');
  in.read(header.data(), 16);
  return header;
}

TEST(StoreOpening, RefusesKeyTextsThatAreNotSixtyFourHexDigitsWithoutMakingAFile) {
  TempFolder folder;
  // One digit short, one too many, the right length with a letter that is not hexadecimal, and
  // empty. The key is checked before the path is touched, so no file may appear.
  const std::string bad[] = {kKey.substr(0, 63), kKey + "0", kKey.substr(0, 63) + "g", ""};
  for (const auto& key : bad) {
    auto opened = Store::open(folder.file("v.db"), key, 1);
    ASSERT_FALSE(opened) << key;
    EXPECT_EQ(opened.error(), StoreError{StoreError::BadKey{}});
    EXPECT_FALSE(std::filesystem::exists(folder.file("v.db")));
  }
}

TEST(StoreOpening, ANewFileIsEncryptedAtVersionEightWithTheSharedGroup) {
  TempFolder folder;
  const auto path = folder.file("v.db");
  {
    auto opened = Store::open(path, kKey, 4242);
    ASSERT_TRUE(opened) << opened.error().value.index();
    EXPECT_EQ(*schema::userVersion(opened->connection()), schema::kLatestVersion);
    auto st = opened->connection().prepare("SELECT id, kind, created_at FROM login_groups");
    ASSERT_TRUE(st);
    ASSERT_TRUE(*(*st)->step());
    // The id is a random (version 4) UUID in upper case: the third group starts with 4 and the
    // fourth with 8, 9, A or B.
    EXPECT_TRUE(std::regex_match(*(*st)->text(0),
                                 std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")));
    EXPECT_EQ(*(*st)->text(1), "shared");
    EXPECT_EQ(*(*st)->int64(2), 4242);
    // No second row, so a new store starts with exactly one login group.
    EXPECT_FALSE(*(*st)->step());
  }
  // The length is given because the marker ends in a NUL that a plain C string would drop. The
  // block above has closed the store, so the header is read from a finished file.
  EXPECT_NE(headerOf(path), std::string("SQLite format 3\0", 16));
}

TEST(StoreOpening, UpperAndLowerCaseKeysAreTheSameBytesAndAnotherKeyIsNotOpenable) {
  TempFolder folder;
  const auto path = folder.file("v.db");
  ASSERT_TRUE(Store::open(path, kKey, 1));
  std::string upper = kKey;
  for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_TRUE(Store::open(path, upper, 1));
  auto wrong = Store::open(path, kOtherKey, 1);
  ASSERT_FALSE(wrong);
  EXPECT_EQ(wrong.error(), StoreError{StoreError::NotOpenable{}});
}

TEST(StoreOpening, AFileThatIsNotADatabaseIsNotOpenableAndStaysAsItWas) {
  TempFolder folder;
  const auto path = folder.file("v.db");
  // The stream is a temporary, so the file is written out and closed before the store tries to
  // open it.
  std::ofstream(path) << std::string(4096, 'x');
  auto opened = Store::open(path, kKey, 1);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), StoreError{StoreError::NotOpenable{}});
  EXPECT_EQ(headerOf(path), std::string(16, 'x'));
}

// A database cut to half its length: its key still opens the first page, and the file is told as
// damaged, never as one the key does not open. The file stays as it was.
TEST(StoreOpening, ADatabaseCutShortIsDamagedNotAKeyThatDoesNotOpenIt) {
  TempFolder folder;
  const auto path = folder.file("v.db");
  {
    auto opened = Store::open(path, kKey, 1);
    ASSERT_TRUE(opened);
    // 2000 rows of 200 random bytes come to at least 400,000 bytes, so cutting the file in half
    // leaves the first page whole and removes later ones.
    ASSERT_TRUE(opened->connection().executeBatch(
        "CREATE TABLE filler(x); WITH RECURSIVE c(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM c WHERE i < 2000) "
        "INSERT INTO filler SELECT randomblob(200) FROM c;"));
  }
  const auto half = std::filesystem::file_size(path) / 2;
  std::filesystem::resize_file(path, half);
  const std::string header = headerOf(path);

  auto opened = Store::open(path, kKey, 1);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), StoreError{StoreError::Failed{"SQLITE_CORRUPT"}});
  // The wrong key is still reported as such on the damaged file, so damage is reported only once
  // the key has been found to fit.
  auto other = Store::open(path, kOtherKey, 1);
  ASSERT_FALSE(other);
  EXPECT_EQ(other.error(), StoreError{StoreError::NotOpenable{}});
  EXPECT_EQ(std::filesystem::file_size(path), half);
  EXPECT_EQ(headerOf(path), header);
}

TEST(StoreOpening, ANewerSchemaIsRefusedWithItsVersion) {
  TempFolder folder;
  const auto path = folder.file("v.db");
  {
    auto opened = Store::open(path, kKey, 1);
    ASSERT_TRUE(opened);
    // One above the latest known version is the smallest value that must be refused, and the error
    // carries that number to the caller.
    const std::string newer = "PRAGMA user_version = " + std::to_string(schema::kLatestVersion + 1);
    ASSERT_TRUE(opened->connection().executeBatch(newer.c_str()));
  }
  auto again = Store::open(path, kKey, 1);
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), StoreError{StoreError::NewerVersion{schema::kLatestVersion + 1}});
}

TEST(StoreOpening, InMemoryStoresAreIndependent) {
  auto a = testing::memoryStore();
  auto b = testing::memoryStore();
  ASSERT_TRUE(a.first_nest("One", 1));
  EXPECT_EQ(a.nests()->size(), 1u);
  EXPECT_TRUE(b.nests()->empty());
}

TEST(StoreOpening, APathWithANulByteFailsAsUnexpected) {
  // The explicit length keeps the NUL and the b in the path; without it the view would end after
  // "a" and name an ordinary file.
  auto opened = Store::open(std::string_view("a\0b", 3), kKey, 1);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), testing::failed("unexpected"));
}

TEST(StoreErrors, ResultCodesAreNamedByTheirPrimaryCode) {
  const std::pair<int, const char*> cases[] = {
      {0, "SQLITE_UNKNOWN"},       {1, "SQLITE_ERROR"},    {5, "SQLITE_BUSY"},    {16, "SQLITE_UNKNOWN"},
      {19, "SQLITE_CONSTRAINT"},   {24, "SQLITE_UNKNOWN"}, {26, "SQLITE_NOTADB"}, {27, "SQLITE_UNKNOWN"},
      {2067, "SQLITE_CONSTRAINT"},  // an extended code: its low eight bits count
  };
  // For example, 2067 is 8 x 256 + 19, so its low eight bits give 19, SQLITE_CONSTRAINT. Codes
  // without a name of their own here, such as 16, and the success code 0 become SQLITE_UNKNOWN.
  for (const auto& [code, name] : cases) {
    EXPECT_EQ(StoreError::from(sql::DbError::fromCode(code)), testing::failed(name)) << code;
  }
  EXPECT_EQ(StoreError::from(sql::DbError::noRows()), testing::failed("no rows"));
  EXPECT_EQ(StoreError::from(sql::DbError::unexpected()), testing::failed("unexpected"));
}

TEST(StoreErrors, AStatementTextOfTwoStatementsIsUnexpected) {
  auto s = testing::memoryStore();
  auto st = s.connection().prepare("SELECT 1; SELECT 2");
  ASSERT_FALSE(st);
  EXPECT_EQ(st.error().kind, sql::DbError::Kind::unexpected);
}

TEST(StoreErrors, AFailedOperationRollsBackEverythingItStarted) {
  auto s = testing::memoryStore();
  auto result = store::attempt([&] {
    store::transact(s.connection(), [&] {
      store::execute(s.connection(), "INSERT INTO history_items (url) VALUES (?1)", std::string("a"));
      // The repeated url breaks a constraint after the first insert has succeeded, so there is
      // something to roll back.
      store::execute(s.connection(), "INSERT INTO history_items (url) VALUES (?1)", std::string("a"));
    });
  });
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), testing::failed("SQLITE_CONSTRAINT"));
  // A transaction left open would make the next one on this connection fail, so the rollback must
  // also end it.
  EXPECT_FALSE(s.connection().inTransaction());
  EXPECT_EQ(store::attempt([&] { return store::queryInt64(s.connection(), "SELECT count(*) FROM history_items"); }), 0);
}

}  // namespace
}  // namespace velmora_store
