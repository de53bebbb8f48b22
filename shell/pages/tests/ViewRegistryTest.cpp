#include <gtest/gtest.h>

#include <optional>

#include "shell/pages/ViewRegistry.hpp"

namespace velmora::pages {
namespace {

TEST(ProcessSharingTest, OnlyTwoReportsThatDifferCountAsSeparate) {
  const memory::ProcessIdentity one{4026532250, 2};
  const memory::ProcessIdentity other{4026532251, 2};
  const std::optional<memory::ProcessIdentity> unknown;
  struct Case {
    std::optional<memory::ProcessIdentity> a, b;
    ProcessSharing expected;
  };
  const Case cases[] = {
      {one, one, ProcessSharing::shared},
      {one, other, ProcessSharing::separate},
      // A page that never opened the other may still share its process: an unknown report never
      // lets a process end.
      {one, unknown, ProcessSharing::shared},
      {unknown, one, ProcessSharing::shared},
      {unknown, unknown, ProcessSharing::shared},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(processSharing(c.a, c.b), c.expected)
        << (c.a ? "known" : "unknown") << " " << (c.b ? "known" : "unknown");
  }
}

}  // namespace
}  // namespace velmora::pages
