#include <gtest/gtest.h>

#include <optional>

#include "shell/pages/ViewRegistry.hpp"

namespace velmora::pages {
namespace {

TEST(ProcessSharingTest, ReportsDecideAndOnlyAnUnknownRelatedPairCountsAsShared) {
  const memory::ProcessIdentity one{4026532250, 2};
  const memory::ProcessIdentity other{4026532251, 2};
  const std::optional<memory::ProcessIdentity> unknown;
  struct Case {
    std::optional<memory::ProcessIdentity> a, b;
    Relation relation;
    ProcessSharing expected;
  };
  const Case cases[] = {
      {one, one, Relation::unrelated, ProcessSharing::shared},
      {one, other, Relation::related, ProcessSharing::separate},
      {one, unknown, Relation::related, ProcessSharing::shared},
      {unknown, one, Relation::related, ProcessSharing::shared},
      {unknown, unknown, Relation::related, ProcessSharing::shared},
      {one, unknown, Relation::unrelated, ProcessSharing::separate},
      {unknown, unknown, Relation::unrelated, ProcessSharing::separate},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(processSharing(c.a, c.b, c.relation), c.expected)
        << (c.a ? "known" : "unknown") << " " << (c.b ? "known" : "unknown") << " "
        << (c.relation == Relation::related ? "related" : "unrelated");
  }
}

}  // namespace
}  // namespace velmora::pages
