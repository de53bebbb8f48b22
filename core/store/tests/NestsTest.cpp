/*
 * Checks how Nests and their login groups change together in a store held in memory. Each test
 * makes the first Nest, which sits on the shared group, then adds, switches, renames, deletes or
 * imports Nests and compares the rows and errors it gets with what the store reads back. A
 * separate group lives while some Nest uses or keeps it, so several tests count the groups as well
 * as the Nests. The last test runs SQL on the connection itself, to show that the tables refuse
 * broken states even without the store's methods.
 */
#include "core/store/tests/StoreTestSupport.hpp"

namespace velmora_store {
namespace {

using nests::LoginChoice;
using store::StoreError;

class NestsTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so no Nest or group carries over from one test
  // to the next.
  store::Store s = testing::memoryStore();

  // Only for adds that must succeed: EXPECT_TRUE does not stop the test, and the row is read from
  // the result either way. The refused add below calls add_nest directly.
  nests::NestRow add(const std::string& name, LoginChoice choice) {
    auto row = s.add_nest(name, choice, 5);
    EXPECT_TRUE(row);
    return *row;
  }
  // The shared group counts too, so a store with only its first Nest has one group.
  std::size_t groupCount() { return s.login_group_ids()->size(); }
};

TEST_F(NestsTest, FirstNestMakesOneSharedNestOnceAndIgnoresTheNameLater) {
  auto first = s.first_nest("Personal", 7);
  ASSERT_TRUE(first);
  ASSERT_EQ(first->size(), 1u);
  EXPECT_EQ((*first)[0].name, "Personal");
  EXPECT_TRUE((*first)[0].group_is_shared);
  EXPECT_FALSE((*first)[0].kept_group_id);
  // A Nest exists by now, so both arguments are ignored and the same rows come back.
  auto again = s.first_nest("Other", 8);
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *first);
}

TEST_F(NestsTest, AddNestTakesTheChosenGroupAndRefusesAnUnknownOne) {
  ASSERT_TRUE(s.first_nest("Personal", 1));
  const auto separate = add("Work", {LoginChoice::NewSeparate{}});
  EXPECT_FALSE(separate.group_is_shared);
  EXPECT_FALSE(separate.kept_group_id);
  const auto sharing = add("Side", {LoginChoice::Group{separate.group_id}});
  EXPECT_EQ(sharing.group_id, separate.group_id);
  auto unknown = s.add_nest("X", {LoginChoice::Group{"NOPE"}}, 1);
  ASSERT_FALSE(unknown);
  EXPECT_EQ(unknown.error(), StoreError{StoreError::NoSuchGroup{}});
  // New Nests go last.
  auto all = s.nests();
  // Personal, Work and Side: the refused "X" added no row.
  ASSERT_EQ(all->size(), 3u);
  EXPECT_EQ((*all)[2].name, "Side");
}

TEST_F(NestsTest, SwitchingToSharedKeepsTheGroupAndSwitchingBackUsesItAgain) {
  ASSERT_TRUE(s.first_nest("Personal", 1));
  const auto work = add("Work", {LoginChoice::NewSeparate{}});
  // With false the Nest moves to the shared group, and its own group is noted as kept instead of
  // being deleted.
  auto shared = s.set_nest_logins(work.id, false, 9);
  ASSERT_TRUE(shared);
  EXPECT_TRUE(shared->group_is_shared);
  EXPECT_EQ(shared->kept_group_id, work.group_id);
  EXPECT_TRUE(shared->kept_alone);
  auto back = s.set_nest_logins(work.id, true, 9);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->group_id, work.group_id);
  EXPECT_FALSE(back->kept_group_id);
  // The shared group and Work's own: switching back took up the kept group and made no third.
  EXPECT_EQ(groupCount(), 2u);
  // Asking for the logins the Nest already has succeeds and changes nothing.
  auto same = s.set_nest_logins(work.id, true, 9);
  EXPECT_EQ(*same, *back);
  EXPECT_EQ(s.set_nest_logins("NOPE", true, 1).error(), StoreError{StoreError::NoSuchNest{}});
}

TEST_F(NestsTest, ForgettingKeptLoginsRemovesTheGroupWhenNoOtherNestHoldsIt) {
  ASSERT_TRUE(s.first_nest("Personal", 1));
  const auto work = add("Work", {LoginChoice::NewSeparate{}});
  ASSERT_TRUE(s.set_nest_logins(work.id, false, 2));
  auto removed = s.forget_kept_logins(work.id);
  ASSERT_TRUE(removed);
  // The answer lists the ids of the groups that were removed, here the one Work had kept.
  EXPECT_EQ(*removed, std::vector<std::string>{work.group_id});
  EXPECT_EQ(groupCount(), 1u);
  EXPECT_EQ(s.forget_kept_logins("NOPE").error(), StoreError{StoreError::NoSuchNest{}});
}

TEST_F(NestsTest, AGroupGoesWithTheLastNestThatUsesIt) {
  ASSERT_TRUE(s.first_nest("Personal", 1));
  const auto a = add("A", {LoginChoice::NewSeparate{}});
  const auto b = add("B", {LoginChoice::Group{a.group_id}});
  // B still uses the group, so deleting A removes no group and the list is empty. Deleting B then
  // takes the group along and names it.
  EXPECT_EQ(*s.delete_nest(a.id), std::vector<std::string>{});
  EXPECT_EQ(*s.delete_nest(b.id), std::vector<std::string>{a.group_id});
}

TEST_F(NestsTest, TheLastNestStaysAndUnknownIdsAreNoSuchNest) {
  auto first = s.first_nest("Personal", 1);
  // Only one Nest exists here, yet an unknown id answers NoSuchNest and not LastNest.
  EXPECT_EQ(s.delete_nest("NOPE").error(), StoreError{StoreError::NoSuchNest{}});
  EXPECT_EQ(s.delete_nest((*first)[0].id).error(), StoreError{StoreError::LastNest{}});
  EXPECT_EQ(s.rename_nest("NOPE", "x").error(), StoreError{StoreError::NoSuchNest{}});
  // A rename stores the name as given, with its outer spaces.
  ASSERT_TRUE(s.rename_nest((*first)[0].id, "  Home "));
  EXPECT_EQ((*s.nests())[0].name, "  Home ");
}

TEST_F(NestsTest, ImportSharesOneNewGroupPerProfileAndCanReplaceANest) {
  auto first = s.first_nest("Personal", 1);
  const auto old = (*first)[0];
  // The number beside each name stands for a source profile: 0 puts the Nest on the shared group,
  // and equal other numbers share one new separate group. Work and Play both have 7, so three
  // Nests need two groups in all. The first entry takes over the replaced Nest's id.
  auto imported = s.import_nests({{"Main", 0}, {"Work", 7}, {"Play", 7}}, old.id, 3);
  ASSERT_TRUE(imported);
  ASSERT_EQ(imported->size(), 3u);
  EXPECT_EQ((*imported)[0].id, old.id);
  EXPECT_EQ((*imported)[0].name, "Main");
  EXPECT_TRUE((*imported)[0].group_is_shared);
  EXPECT_EQ((*imported)[1].group_id, (*imported)[2].group_id);
  EXPECT_FALSE((*imported)[1].group_is_shared);
  EXPECT_EQ(groupCount(), 2u);
}

TEST_F(NestsTest, AFailedImportLeavesNothingBehind) {
  ASSERT_TRUE(s.first_nest("Personal", 1));
  // The first entry is valid and the second has a blank name, so the whole import must be undone,
  // not just the bad entry.
  auto empty = s.import_nests({{"Work", 3}, {" \t", 0}}, std::nullopt, 3);
  ASSERT_FALSE(empty);
  EXPECT_EQ(empty.error(), StoreError{StoreError::EmptyName{}});
  auto missing = s.import_nests({{"Work", 3}}, std::string("NOPE"), 3);
  EXPECT_EQ(missing.error(), StoreError{StoreError::NoSuchNest{}});
  EXPECT_EQ(s.nests()->size(), 1u);
  EXPECT_EQ(groupCount(), 1u);
}

TEST_F(NestsTest, TheSchemaGuardsTheSharedGroupAndTheLastNest) {
  auto first = s.first_nest("Personal", 1);
  auto& db = s.connection();
  // Each statement breaks one rule: the shared group cannot be deleted, cannot become separate and
  // cannot get a second beside it, and the last Nest cannot go.
  const std::pair<const char*, const char*> refused[] = {
      {"DELETE FROM login_groups WHERE kind = 'shared'", "SQLITE_CONSTRAINT"},
      {"UPDATE login_groups SET kind = 'separate' WHERE kind = 'shared'", "SQLITE_CONSTRAINT"},
      {"INSERT INTO login_groups VALUES ('X', 'shared', 1)", "SQLITE_CONSTRAINT"},
      {"DELETE FROM nests", "SQLITE_CONSTRAINT"},
  };
  for (const auto& [text, code] : refused) {
    auto r = db.executeBatch(text);
    ASSERT_FALSE(r) << text;
    EXPECT_EQ(StoreError::from(r.error()), testing::failed(code)) << text;
  }
  // A separate group in use cannot go; one only kept can, and the Nest forgets it.
  const auto work = add("Work", {LoginChoice::NewSeparate{}});
  const std::string del = "DELETE FROM login_groups WHERE id = '" + work.group_id + "'";
  EXPECT_FALSE(db.executeBatch(del.c_str()));
  ASSERT_TRUE(s.set_nest_logins(work.id, false, 1));
  ASSERT_TRUE(db.executeBatch(del.c_str()));
  // Work is at index 1 because it was added after Personal.
  EXPECT_FALSE((*s.nests())[1].kept_group_id);
}

}  // namespace
}  // namespace velmora_store
