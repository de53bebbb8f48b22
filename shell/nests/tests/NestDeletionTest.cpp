/*
 * Checks the rule for when deleting a Nest also takes its logins, the wording of the questions
 * asked before a deletion, and the equality and hash of login groups. The tests work on plain
 * values, without storage or windows.
 */
#include <gtest/gtest.h>

#include "shell/nests/NestDeletion.hpp"
#include "shell/nests/tests/NestsFakes.hpp"

namespace velmora::nests {
namespace {

using fakes::nestOn;

// The question says the logins go exactly when the store deletes a group with the Nest: a separate
// group that no other Nest uses or keeps.
TEST(NestDeletion, LoginsGoWhenTheStoreDeletesAGroup) {
  struct Case {
    const char* name;
    std::vector<Nest> list;
    bool takes;
  };
  // The front Nest of each list is the one being deleted. In the fourth case A uses group 1 and B
  // only keeps it, which is enough for the group to stay, so the answer is false.
  const std::vector<Case> cases = {
      {"shared, keeps nothing", {nestOn("A", "a"), nestOn("B", "b")}, false},
      {"own separate group", {nestOn("A", "a", 1), nestOn("B", "b")}, true},
      {"separate group another Nest uses", {nestOn("A", "a", 1), nestOn("B", "b", 1)}, false},
      {"separate group another Nest keeps", {nestOn("A", "a", 1), nestOn("B", "b", std::nullopt, 1)}, false},
      {"keeps a group alone", {nestOn("A", "a", std::nullopt, 2, true), nestOn("B", "b")}, true},
      {"keeps a group another Nest uses", {nestOn("A", "a", std::nullopt, 2), nestOn("B", "b", 2)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(deletionTakesLogins(c.list.front(), c.list), c.takes);
  }
}

TEST(NestDeletion, QuestionTexts) {
  struct Case {
    std::size_t tabs;
    bool logins;
    const char* informative;
  };
  // The two sentences are independent: no tabs and no logins leave the text empty, one tab takes
  // the singular without a number, and 3 tabs with logins join both with a space.
  const std::vector<Case> cases = {
      {0, false, ""},
      {0, true, "Its logins, cookies and site data are deleted from this computer."},
      {1, false, "Its tab closes in every window."},
      {3, true, "Its 3 tabs close in every window. Its logins, cookies and site data are deleted from this computer."},
  };
  for (const Case& c : cases) {
    const Question q = deleteNestQuestion("Work", c.tabs, c.logins);
    EXPECT_EQ(q.message, "Delete the Nest \u201CWork\u201D?");
    EXPECT_EQ(q.informative, c.informative);
    EXPECT_EQ(q.confirm, "Delete Nest");
  }
  EXPECT_EQ(deleteKeptLoginsQuestion("Work").message, "Delete Work's separate logins?");
}

}  // namespace
}  // namespace velmora::nests

namespace velmora::nests {
namespace {

TEST(LoginGroupValue, EqualityAndHashingAgree) {
  const LoginGroup shared = LoginGroup::shared();
  const LoginGroup one = LoginGroup::separate(fakes::uuid(1));
  const LoginGroup again = LoginGroup::separate(fakes::uuid(1));
  const LoginGroup two = LoginGroup::separate(fakes::uuid(2));
  EXPECT_EQ(one, again);
  EXPECT_NE(one, two);
  EXPECT_NE(one, shared);
  EXPECT_EQ(shared, LoginGroup::shared());
  const std::hash<LoginGroup> hash;
  EXPECT_EQ(hash(one), hash(again));
  // Stricter than std::hash demands, which lets unequal values collide; for these fixed values it
  // shows that the identifier takes part in the hash.
  EXPECT_NE(hash(one), hash(two));
  EXPECT_NE(hash(one), hash(shared));
}

}  // namespace
}  // namespace velmora::nests
