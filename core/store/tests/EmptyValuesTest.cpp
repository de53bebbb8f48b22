/*
 * Writes empty names through the store and empty values through the statement bindings, then asks
 * SQLite's typeof what was really stored. Both tests read the answer through storedType and work
 * on an in-memory store of their own.
 */
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/store/tests/StoreTestSupport.hpp"

// An empty text or blob is a value and is stored as one, never as NULL, whatever pointer the empty
// value happens to carry (an empty string_view may have none).
namespace velmora_store {
namespace {

using nests::LoginChoice;

// Returns the first column of the first row, so the query has to yield a row.
std::string storedType(sql::Connection& db, const std::string& query) {
  auto st = db.prepare(query);
  EXPECT_TRUE(st);
  EXPECT_TRUE(*(*st)->step());
  return *(*st)->text(0);
}

TEST(EmptyValues, ANestWithAnEmptyNameIsAddedAndRenamedWithAnEmptyName) {
  auto s = testing::memoryStore();
  ASSERT_TRUE(s.first_nest("Personal", 1));
  // A default string_view has a null data pointer, the other points at a terminator. Both have
  // length 0 and must be stored alike.
  for (const std::string_view name : {std::string_view(), std::string_view("")}) {
    auto added = s.add_nest(name, {LoginChoice::NewSeparate{}}, 2);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->name, "");
  }
  auto all = s.nests();
  ASSERT_TRUE(all);
  ASSERT_EQ(all->size(), 3u);
  EXPECT_EQ((*all)[1].name, "");
  EXPECT_EQ((*all)[2].name, "");

  const auto first = (*all)[0].id;
  ASSERT_TRUE(s.rename_nest(first, std::string_view()));
  EXPECT_EQ((*s.nests())[0].name, "");
  // DISTINCT folds the types of all three rows together, so one name stored as NULL would add
  // "null" to the answer.
  EXPECT_EQ(storedType(s.connection(), "SELECT group_concat(DISTINCT typeof(name)) FROM nests"), "text");
}

// Lends the empty blob a pointer that is not null; the byte itself is never part of the bound
// span.
constexpr std::uint8_t kByte[1] = {0};

TEST(EmptyValues, EveryTextAndBlobBindingKeepsAnEmptyValue) {
  auto s = testing::memoryStore();
  auto& db = s.connection();
  // The column has no declared type, so SQLite converts nothing and typeof reports what was bound.
  ASSERT_TRUE(db.executeBatch("CREATE TEMP TABLE bound (value)"));
  const struct {
    const char* name;
    sql::Result<void> (*bind)(sql::Statement&);
    const char* type;
  } cases[] = {
      {"text without pointer", [](sql::Statement& st) { return st.bind(1, std::string_view()); }, "text"},
      {"text", [](sql::Statement& st) { return st.bind(1, std::string_view("")); }, "text"},
      {"optional text", [](sql::Statement& st) { return st.bind(1, std::optional<std::string>("")); }, "text"},
      {"no optional text", [](sql::Statement& st) { return st.bind(1, std::optional<std::string>()); }, "null"},
      {"blob without pointer", [](sql::Statement& st) { return st.bindBlob(1, {}); }, "blob"},
      {"blob", [](sql::Statement& st) { return st.bindBlob(1, std::span<const std::uint8_t>(kByte, 0)); }, "blob"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The table must hold the current case's row only, because storedType looks at the first row.
    ASSERT_TRUE(db.executeBatch("DELETE FROM bound"));
    {
      auto insert = db.prepare("INSERT INTO bound VALUES (?1)");
      ASSERT_TRUE(insert);
      ASSERT_TRUE(c.bind(**insert));
      ASSERT_TRUE((*insert)->execute());
    }
    // length(NULL) is NULL and would turn the whole concatenation into NULL, hence the ifnull. An
    // empty text reads "text:0", a missing one "null:".
    EXPECT_EQ(storedType(db, "SELECT typeof(value) || ':' || ifnull(length(value), '') FROM bound"),
              std::string(c.type) + (std::string_view(c.type) == "null" ? ":" : ":0"));
  }
}

}  // namespace
}  // namespace velmora_store
