/*
 * Table test of sync_copies, which compares the ordered pinned keys with the existing copies and
 * returns two lists: one step for each distinct pinned key, in pinned order, that keeps a tab or
 * makes one, and the ids of the copies left over.
 */
#include <gtest/gtest.h>

#include "core/rules/pinned/PinnedCopies.hpp"

namespace vi = velmora_interface;
using velmora_core::pinned::sync_copies;
using Keys = std::vector<std::string>;
using Copies = std::vector<vi::PinnedCopy>;
using Ids = std::vector<std::uint64_t>;

namespace {

vi::CopySync keep(std::uint64_t tab) { return {vi::CopySync::Keep{tab}}; }
vi::CopySync make(std::string key) { return {vi::CopySync::Make{std::move(key)}}; }

}  // namespace

TEST(PinnedCopies, SyncCopies) {
  struct Case {
    const char* name;
    Keys pinned;
    Copies copies;
    vi::CopiesSynced expected;
  };
  // Pinned A, C, B over copies A=1, X=5, B=2 gives keep 1, make C, keep 2; 5 is left over because
  // no pinned key claims X.
  const Case cases[] = {
      {"no pinned tabs", {}, {{"A", 1}, {"B", 2}}, {{}, {1, 2}}},
      {"no copies", {"A", "B", "A"}, {}, {{make("A"), make("B")}, {}}},
      {"reordered", {"B", "A"}, {{"A", 1}, {"B", 2}}, {{keep(2), keep(1)}, {}}},
      {"two copies of one", {"A"}, {{"A", 1}, {"A", 2}}, {{keep(1)}, {2}}},
      {"listed twice", {"A", "A"}, {{"A", 1}, {"A", 2}}, {{keep(1)}, {2}}},
      {"unpinned and newly pinned",
       {"A", "C", "B"},
       {{"A", 1}, {"X", 5}, {"B", 2}},
       {{keep(1), make("C"), keep(2)}, {5}}},
      {"keys compare exactly", {"a"}, {{"A", 1}}, {{make("a")}, {1}}},
  };
  for (const Case& c : cases) EXPECT_EQ(sync_copies(c.pinned, c.copies), c.expected) << c.name;
}
